#pragma once
#include <string_view>

namespace host {

// How a rewarded ad ended: watched to the end, skipped, or not shown at all.
enum class AdState { Completed, Skipped, Failed };

// "completed", "skipped" or "failed".
constexpr std::string_view adStateText(AdState s) {
    switch (s) {
        case AdState::Completed: return "completed";
        case AdState::Skipped: return "skipped";
        case AdState::Failed: return "failed";
    }
    return "failed";
}

}  // namespace host
