/*
 * Holds parseRecordHeader to the format the game writes. Texts come from recordText, often with
 * one line changed by withLine, and from the game's own host::writeRunRecord. A header that is
 * taken gives its fields; one that is refused gives an empty optional and puts the reason in
 * `why`, which callers may leave out.
 */
#include "server/RunRecord.h"

#include <gtest/gtest.h>

#include "host/platform/RunRecord.h"
#include "support/ScoreServiceSupport.h"

using namespace scores;
using scores_testing::recordText;

namespace {

// The game's record with one header line swapped for `replacement` (empty: left out).
std::string withLine(const std::string& key, const std::string& replacement) {
    // `key` must be in the header, or replace throws. `replacement` is a whole line with its "# ",
    // and may hold several lines, as the case with two claims does.
    std::string r = recordText(12);
    auto at = r.find("# " + key + " ");
    auto end = r.find('\n', at);
    // The + 1 takes the line end along, so a line left out leaves no blank line in the header.
    return r.replace(at, end - at + 1, replacement.empty() ? "" : replacement + "\n");
}

}  // namespace

TEST(RunRecord, TheGamesHeaderIsRead) {
    std::string why;
    // The added "# future" line has a key the parser does not know; it is passed over, not
    // refused.
    auto h = parseRecordHeader(recordText(12, 600, "0.016666668", "# future thing=1\n"), &why);
    ASSERT_TRUE(h) << why;
    EXPECT_EQ(h->version, "0.9.0");
    EXPECT_EQ(h->data, "3fa9c2");
    EXPECT_EQ(h->seed, 42u);
    // Compared as floats, since the text has only the digits of a float: 0.016666668 is 1/60 in
    // single precision.
    EXPECT_FLOAT_EQ(static_cast<float>(h->dt), 0.016666668f);
    EXPECT_EQ(h->scene, "EndlessArena");
    EXPECT_EQ(h->frames, 600u);
    EXPECT_EQ(h->start, "coins=0 weapon=katana");
    EXPECT_EQ(h->claimed, 12);
    // Line ends written on another system, and a record without start values.
    std::string crlf = recordText(-3);
    // After the insert the '\n' sits at at + 1, so a step of 2 goes past it; a smaller step would
    // find the same one again and never end.
    for (std::size_t at = 0; (at = crlf.find('\n', at)) != std::string::npos; at += 2) crlf.insert(at, "\r");
    ASSERT_TRUE(parseRecordHeader(crlf, &why)) << why;
    EXPECT_EQ(parseRecordHeader(crlf)->claimed, -3);
    EXPECT_TRUE(parseRecordHeader(withLine("start", ""), &why)) << why;
}

// What the game itself writes: its start values come six to a line, so a run with more
// than six has several start lines, and they are all one start.
TEST(RunRecord, TheGamesOwnWriterIsRead) {
    host::RunRecord run;
    run.version = "0.1";
    run.data = "81f9";
    run.seed = 7;
    run.dt = 1.0f / 60;
    run.scene = "Endless";
    run.frames = 2368;
    // Seven values, one more than fits on a line, so Guns goes to a second start line. Its comma
    // must come through as part of the value.
    run.start = {{"Ammo", "10"}, {"Highscore", "0"}, {"MultiplerBullet", "1"}, {"Coin", "100"},
                 {"ChestAmount", "0"}, {"WeaponChoice", "0"}, {"Guns", "3,4"}};
    run.claimed = 6;
    const std::string text = host::writeRunRecord(run);
    // Makes sure the writer really split the values; otherwise the joined start below would prove
    // nothing.
    ASSERT_NE(text.find("\n# start Guns=3,4\n"), std::string::npos) << text;
    std::string why;
    auto h = parseRecordHeader(text, &why);
    ASSERT_TRUE(h) << why << "\n" << text;
    EXPECT_EQ(h->start, "Ammo=10 Highscore=0 MultiplerBullet=1 Coin=100 ChestAmount=0 WeaponChoice=0 Guns=3,4");
    EXPECT_EQ(h->claimed, 6);
    EXPECT_EQ(h->frames, 2368u);
}

TEST(RunRecord, BrokenHeadersAreRefused) {
    struct Case {
        std::string record;
        std::string why;  // a piece of the reason given
    };
    // Each record has one fault. The first line is 24 characters long, so substr(24) swaps only
    // that line for one ending in 2. The second seed is too big for 64 bits. A dt must be a plain
    // decimal above 0 and below 2, so "1e-3" is refused for its form, not its size.
    for (const Case& c : {
             Case{"", "does not start"},
             Case{"10 key down d\n", "does not start"},
             Case{"# pocket-ronin record 2\n" + recordText(1).substr(24), "does not start"},
             Case{"# pocket-ronin record 1\n", "no 'version'"},
             Case{withLine("version", ""), "no 'version'"},
             Case{withLine("data", ""), "no 'data'"},
             Case{withLine("seed", ""), "no 'seed'"},
             Case{withLine("dt", ""), "no 'dt'"},
             Case{withLine("scene", ""), "no 'scene'"},
             Case{withLine("frames", ""), "no 'frames'"},
             Case{withLine("claimed", ""), "no 'claimed'"},
             Case{withLine("claimed", "# claimed 12\n# claimed 99"), "two 'claimed'"},
             Case{withLine("version", "# version "), "'version'"},
             Case{withLine("data", "# data 3fz9"), "'data'"},
             Case{withLine("seed", "# seed -1"), "'seed'"},
             Case{withLine("seed", "# seed 99999999999999999999"), "'seed'"},
             Case{withLine("dt", "# dt 0"), "'dt'"},
             Case{withLine("dt", "# dt 2"), "'dt'"},
             Case{withLine("dt", "# dt 1e-3"), "'dt'"},
             Case{withLine("dt", "# dt nan"), "'dt'"},
             Case{withLine("frames", "# frames 0"), "'frames'"},
             Case{withLine("frames", "# frames +5"), "'frames'"},
             Case{withLine("claimed", "# claimed 12.5"), "'claimed'"},
             Case{withLine("claimed", "# claimed +12"), "'claimed'"},
             // The header ends at the first line that is no comment: a claim after it is none.
             Case{withLine("claimed", "") + "# claimed 12\n", "no 'claimed'"},
         }) {
        std::string why;
        EXPECT_FALSE(parseRecordHeader(c.record, &why)) << c.record;
        // Checking the reason as well shows that the record was refused for the fault meant here
        // and not for another.
        EXPECT_NE(why.find(c.why), std::string::npos) << why << " / wanted: " << c.why;
    }
}

TEST(RunRecord, RunsOfMoreThanAnHourAreRefused) {
    struct Case {
        unsigned long long frames;
        std::string dt;
        bool taken;
    };
    // 216000 frames of 0.016666668 make 3600.0003 seconds, a hair over the hour, and are still
    // taken; one frame more makes about 3600.017 and is refused. The last case has the largest
    // 64-bit frame count, which must not wrap round to a short run.
    for (const Case& c : {
             Case{216000, "0.016666668", true},  // an hour at 60 frames a second, its frame time rounded up
             Case{216001, "0.016666668", false},
             Case{3600, "1", true},
             Case{3601, "1", false},
             Case{18446744073709551615ULL, "0.001", false},
         }) {
        EXPECT_EQ(parseRecordHeader(recordText(5, c.frames, c.dt)).has_value(), c.taken) << c.frames << " at " << c.dt;
    }
    std::string why;
    parseRecordHeader(recordText(5, 3601, "1"), &why);
    EXPECT_EQ(why, "the run is longer than an hour");
}
