/*
 * Tests the text form of a run record: what writeRunRecord writes, parseRunRecord must read back
 * unchanged, and what it refuses must come with the right kind of refusal and a telling message.
 * Malformed is for text out of shape, TooLong for runs over one hour of game time, and TooLarge
 * for text over the byte limit. Most cases start from the valid header built below and change one
 * thing in it, so the refusal can be traced to that change.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/platform/RunRecord.h"

namespace {

std::string header(const std::string& frames = "600", const std::string& dt = "0.0166666675") {
    return "# pocket-ronin record 1\n"
           "# version 0.1\n"
           "# data 0123abcd\n"
           "# seed 8841201\n"
           "# dt " + dt + "\n"
           "# scene Endless\n"
           "# frames " + frames + "\n"
           "# start Ammo=10 Coin=100 Guns=3,4\n"
           "# start Highscore=2\n"
           "# claimed 3\n";
}

host::RunRecord sample() {
    host::RunRecord r;
    r.version = "0.1";
    r.data = "0123abcd";
    r.seed = 8841201;
    // This value has no short decimal form, so a writer that rounds too early would fail the exact
    // comparison after reading back.
    r.dt = 1.0f / 60.0f;
    r.scene = "Endless";
    r.frames = 600;
    // Eight pairs are too many for one start line. The first holds Key0 to Key5, and the second
    // opens with Key6=18, from 6 * 3.
    for (int i = 0; i < 8; ++i) r.start.emplace_back("Key" + std::to_string(i), std::to_string(i * 3));
    r.claimed = 3;
    r.events = "2 key down d\n40 press Hud/Jump\n41 stick -0.5 Hud/Stick\n300 dt 0.006944\n";
    return r;
}

}  // namespace

TEST(RunRecord, WrittenRecordsReadBackAsTheyWere) {
    host::RunRecord r = sample();
    std::string text = host::writeRunRecord(r);
    host::RunRecord back;
    std::string err;
    ASSERT_EQ(host::parseRunRecord(text, back, err), host::RecordRefusal::None) << err;
    EXPECT_EQ(back.version, r.version);
    EXPECT_EQ(back.data, r.data);
    EXPECT_EQ(back.seed, r.seed);
    // The frame time to the bit: every frame of the replay runs on it.
    EXPECT_EQ(back.dt, r.dt);
    EXPECT_EQ(back.scene, r.scene);
    EXPECT_EQ(back.frames, r.frames);
    EXPECT_EQ(back.start, r.start);
    EXPECT_EQ(back.claimed, r.claimed);
    EXPECT_EQ(back.events, r.events);
    // More values than fit one line go on several.
    EXPECT_NE(text.find("# start Key0=0"), std::string::npos);
    EXPECT_NE(text.find("\n# start Key6=18"), std::string::npos);
}

TEST(RunRecord, AHeaderOutOfShapeIsRefusedSayingWhere) {
    struct Case {
        std::string text;
        const char* says;
    };
    const std::string h = header();
    // The text must occur in the header exactly as given: find would otherwise return npos, and
    // erase throws on that position. The same goes for replace in the next helper.
    auto without = [&](const std::string& line) {
        std::string t = h;
        t.erase(t.find(line), line.size());
        return t;
    };
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = h;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const Case cases[] = {
        {"", "line 0: expected '# pocket-ronin record 1'"},
        {"# pocket-ronin record 2\n", "line 1"},
        {without("# version 0.1\n"), "line 2: expected '# version"},
        {replaced("# seed 8841201", "# dt 0.0166666675"), "line 4: expected '# seed"},
        {replaced("# data 0123abcd", "# data 0123ABCD"), "hex"},
        {replaced("# seed 8841201", "# seed -4"), "seed"},
        {replaced("# seed 8841201", "# seed 99999999999999999999999"), "seed"},
        {replaced("# dt 0.0166666675", "# dt 0"), "frame time"},
        {replaced("# dt 0.0166666675", "# dt nan"), "frame time"},
        {replaced("# dt 0.0166666675", "# dt 2"), "frame time"},
        {replaced("# dt 0.0166666675", "# dt 0.0009"), "frame time"},
        {h + "5 dt 0.0005\n", "under 0.001 seconds"},
        {h + "5 dt 0.01\n5 dt 0.02\n", "a second frame time"},
        {h + "602 dt 0.01\n", "past the run's last frame 601"},
        {replaced("# frames 600", "# frames 0"), "frames"},
        {replaced("# frames 600", "# frames 6e2"), "frames"},
        {replaced("# scene Endless", "# scene \x01"), "control characters"},
        {without("# start Ammo=10 Coin=100 Guns=3,4\n# start Highscore=2\n"), "no '# start'"},
        {replaced("Coin=100", "Coin"), "KEY=VALUE"},
        {replaced("Coin=100", "Coin="), "KEY=VALUE"},
        {replaced("Coin=100", "Co/in=100"), "KEY=VALUE"},
        {replaced("Coin=100", "Ammo=100"), "'Ammo' given twice"},
        {replaced("Coin=100 ", "Coin=100  "), "KEY=VALUE"},
        {replaced("# claimed 3", "# claimed three"), "claimed"},
        {without("# claimed 3\n"), "expected '# start ...' or '# claimed N'"},
        {h + "5 key sideways d\n", "record line 11"},
        {h + "602 key down d\n", "past the run's last frame 601"},
    };
    for (const Case& c : cases) {
        host::RunRecord r;
        std::string err;
        // The kind is checked as well as the text, so a header out of shape cannot pass as a
        // record over a limit.
        EXPECT_EQ(host::parseRunRecord(c.text, r, err), host::RecordRefusal::Malformed) << c.text;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.text << "\n -> " << err;
    }
}

TEST(RunRecord, RecordsOverTheLimitsAreRefusedAsSuch) {
    host::RunRecord r;
    std::string err;
    // One hour at the frame time, and not one frame more.
    EXPECT_EQ(host::maxRecordFrames(1.0f / 60.0f), 216000u);
    EXPECT_EQ(host::parseRunRecord(header("216000"), r, err), host::RecordRefusal::None) << err;
    EXPECT_EQ(host::parseRunRecord(header("216001"), r, err), host::RecordRefusal::TooLong);
    EXPECT_NE(err.find("one hour"), std::string::npos) << err;
    // At 1 s a frame the hour is exactly 3600 frames.
    EXPECT_EQ(host::parseRunRecord(header("3600", "1"), r, err), host::RecordRefusal::None) << err;
    EXPECT_EQ(host::parseRunRecord(header("3601", "1"), r, err), host::RecordRefusal::TooLong);

    // With dt lines the frames are timed at their own frame times: 600 frames at 1 s but
    // for 10 at 0.5 s are 595 s; 3610 frames of which 20 run at 0.5 s are one hour.
    EXPECT_EQ(host::parseRunRecord(header("600", "1") + "100 dt 0.5\n110 dt 1\n", r, err), host::RecordRefusal::None)
        << err;
    EXPECT_EQ(host::parseRunRecord(header("3610", "1") + "2 dt 0.5\n22 dt 1\n", r, err), host::RecordRefusal::None)
        << err;
    // Frames 2 to 21 take 0.5 s each, 10 s in all, and the other 3591 take 1 s each. That makes
    // 3601 s, one over the hour.
    EXPECT_EQ(host::parseRunRecord(header("3611", "1") + "2 dt 0.5\n22 dt 1\n", r, err), host::RecordRefusal::TooLong);
    EXPECT_NE(err.find("over the limit of one hour"), std::string::npos) << err;
    // Short frames do not buy an unbounded replay: a thousand a second at most.
    EXPECT_EQ(host::parseRunRecord(header("3600", "1") + "2 dt 0.001\n", r, err), host::RecordRefusal::None) << err;
    // At 0.001 s a frame, 4000000 frames are 4000 s, over the hour even at the shortest frame time
    // allowed.
    EXPECT_EQ(host::parseRunRecord(header("4000000", "0.001"), r, err), host::RecordRefusal::TooLong);

    // Each added line is 13 bytes, so the text ends at most 13 bytes over the limit. Its lines are
    // well formed, which leaves the size as the reason to refuse it.
    std::string big = header();
    while (big.size() <= host::kMaxRecordBytes) big += "2 key down d\n";
    EXPECT_EQ(host::parseRunRecord(big, r, err), host::RecordRefusal::TooLarge);
    EXPECT_NE(err.find("over the limit of 1048576"), std::string::npos) << err;
}

// What a fuzz target checks for every input: a refusal says why, and a record taken writes
// back to the same record. A few inputs near the edges of the format.
TEST(RunRecord, EveryInputIsRefusedWithAReasonOrHolds) {
    const std::string h = header();
    // Among these are a last line without a newline, Windows line ends, a line of 300 characters,
    // a control character in a value and plain binary. The last one gives its length of 9 because
    // it begins with a zero byte, where a C string would end.
    for (const std::string& text : {std::string(), h, h + "2 key down d", h + "\r\n2 key down d\r\n",
                                    std::string("# pocket-ronin record 1\n") + std::string(300, '#'),
                                    std::string(h).replace(h.find("Highscore=2"), 11, "Highscore=2 x=y\x7f"),
                                    std::string("\0\xff# start", 9)}) {
        // True covers both outcomes, a refusal with a reason or a record that survives being
        // written back, so it does not say that the text was accepted.
        EXPECT_TRUE(host::runRecordHolds(text)) << text;
    }
}
