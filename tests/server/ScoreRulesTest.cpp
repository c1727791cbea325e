/*
 * Pins down the two parsers behind the score service's path segments: parseScore turns text into a
 * score, and parseWindow turns two texts into a start and a count. Each test walks a table of
 * inputs, with an empty optional as the expected result for refused text. The tables sit on both
 * sides of each limit, so moving a bound by one makes a case fail.
 */
#include "server/ScoreRules.h"

#include <gtest/gtest.h>

#include <string>

using namespace scores;

TEST(ScoreRules, ScoresAreWholeNumbersInTheRange) {
    struct Case {
        const char* segment;
        std::optional<std::int64_t> score;
    };
    // Both ends of the default range are inside it. The twenty-digit number does not fit in 64
    // bits and must be refused, not wrapped. "%35" would be "5" if unescaped, so it shows that
    // parseScore takes the text as it stands.
    for (const Case& c : {Case{"0", 0}, Case{"-5", -5}, Case{"007", 7}, Case{"-0", 0}, Case{"1000000", 1000000},
                          Case{"-1000000", -1000000}, Case{"1000001", std::nullopt}, Case{"-1000001", std::nullopt},
                          Case{"", std::nullopt}, Case{"-", std::nullopt}, Case{"+5", std::nullopt},
                          Case{" 5", std::nullopt}, Case{"5a", std::nullopt}, Case{"1e3", std::nullopt},
                          Case{"5.0", std::nullopt}, Case{"%35", std::nullopt},
                          Case{"99999999999999999999", std::nullopt}}) {
        EXPECT_EQ(parseScore(c.segment, ScoreRange{}), c.score) << c.segment;
    }
    EXPECT_EQ(parseScore("-3", ScoreRange{0, 10}), std::nullopt);
    EXPECT_EQ(parseScore("10", ScoreRange{0, 10}), 10);
}

TEST(ScoreRules, WindowsAreBounded) {
    struct Case {
        const char* from;
        const char* count;
        std::optional<std::pair<int, int>> window;
    };
    // The two limits act differently: a count of 101, or one too big for an int, is cut to 100,
    // while a start of 1000001 refuses the whole window.
    for (const Case& c : {Case{"0", "10", std::pair{0, 10}}, Case{"3", "0", std::pair{3, 0}},
                          Case{"0", "100", std::pair{0, 100}}, Case{"0", "101", std::pair{0, 100}},
                          Case{"0", "99999999999", std::pair{0, 100}}, Case{"1000000", "5", std::pair{1000000, 5}},
                          Case{"1000001", "5", std::nullopt}, Case{"-1", "5", std::nullopt},
                          Case{"0", "-5", std::nullopt}, Case{"", "5", std::nullopt}, Case{"a", "5", std::nullopt},
                          Case{"0", "5x", std::nullopt}}) {
        auto w = parseWindow(c.from, c.count);
        ASSERT_EQ(w.has_value(), c.window.has_value()) << c.from << " " << c.count;
        if (w) {
            EXPECT_EQ(std::pair(w->from, w->count), *c.window) << c.from << " " << c.count;
        }
    }
}
