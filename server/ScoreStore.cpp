#include "server/ScoreStore.h"

#include <array>
#include <utility>

namespace scores {

namespace {

// The names the stores write, so that a file or a Redis reads the same to anybody.
constexpr std::array<std::pair<RecordState, const char*>, 5> kStateNames{{{RecordState::Kept, "kept"},
                                                                          {RecordState::Queued, "queued"},
                                                                          {RecordState::Replaying, "replaying"},
                                                                          {RecordState::Verified, "verified"},
                                                                          {RecordState::Unverified, "unverified"}}};

}  // namespace

const char* recordStateName(RecordState state) {
    for (const auto& [s, name] : kStateNames)
        if (s == state) return name;
    return "kept";
}

std::optional<RecordState> recordStateNamed(std::string_view name) {
    for (const auto& [s, n] : kStateNames)
        if (name == n) return s;
    return std::nullopt;
}

}  // namespace scores
