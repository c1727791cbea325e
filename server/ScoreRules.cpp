/*
 * Turns the text of a score or a read window into checked integers, with digits() as the one
 * parser behind both.
 */
#include "server/ScoreRules.h"

#include <algorithm>

namespace scores {

namespace {

// Up to 18 digits, which cannot overflow; more is no score or window anyone sends.
std::optional<std::int64_t> digits(std::string_view s) {
    if (s.empty() || s.size() > 18) return std::nullopt;
    std::int64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

}  // namespace

std::optional<std::int64_t> parseScore(std::string_view segment, ScoreRange range) {
    // Only one sign comes off: "--5" leaves "-5", which digits() refuses, and a lone "-" leaves
    // nothing, refused too.
    bool negative = !segment.empty() && segment.front() == '-';
    auto v = digits(negative ? segment.substr(1) : segment);
    if (!v) return std::nullopt;
    std::int64_t score = negative ? -*v : *v;
    if (score < range.min || score > range.max) return std::nullopt;
    return score;
}

std::optional<Window> parseWindow(std::string_view from, std::string_view count) {
    auto f = digits(from);
    auto c = digits(count);
    if (!f || !c || *f > kMaxFrom) return std::nullopt;
    // The clamp comes before the cast, since 18 digits do not fit an int: a count of 5000000000
    // becomes 100.
    return Window{static_cast<int>(*f), static_cast<int>(std::min<std::int64_t>(*c, kMaxCount))};
}

}  // namespace scores
