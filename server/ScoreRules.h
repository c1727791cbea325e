#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace scores {

// The scores a board takes, both ends included. The game reads scores as 32-bit
// integers, so a range never reaches past them.
struct ScoreRange {
    std::int64_t min = -1000000;
    std::int64_t max = 1000000;
};

// The score segment of an add: an optional "-" and decimal digits, within `range`.
std::optional<std::int64_t> parseScore(std::string_view segment, ScoreRange range);

// Which entries a read asks for: `from` entries skipped, then at most `count`.
struct Window {
    int from = 0;
    int count = 0;
};

inline constexpr int kMaxCount = 100;
inline constexpr int kMaxFrom = 1000000;

// The two segments of a read: decimal digits only. A count above 100 reads 100 entries;
// a from beyond 1,000,000 is refused, since nobody pages that far and skipping costs.
std::optional<Window> parseWindow(std::string_view from, std::string_view count);

}  // namespace scores
