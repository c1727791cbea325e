#include <gtest/gtest.h>

#include <string>

#include "host/platform/RunRecord.h"
#include "support/BusyMachine.h"
#include "support/RunProgram.h"

using testing_support::ProgramResult;
using testing_support::readFile;
using testing_support::removeFolder;
using testing_support::runProgram;
using testing_support::writeFile;

namespace {

// A folder for one test, removed after it.
struct Folder {
    std::string path = testing_support::makeTempFolder();
    ~Folder() { removeFolder(path); }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// The value after `key` on the first line of `text` that has it ("fingerprint 1a2b..." ->
// "1a2b..."), empty when none does.
std::string valueAfter(const std::string& text, const std::string& key) {
    const std::string mark = key + " ";
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        auto from = at + mark.size();
        auto to = text.find_first_not_of("0123456789abcdef-", from);
        if (to == std::string::npos) to = text.size();
        if (to > from) return text.substr(from, to - from);
    }
    return {};
}

struct Outcome {
    std::string level, highscore, fingerprint;
    bool operator==(const Outcome&) const = default;
};

void PrintTo(const Outcome& o, std::ostream* os) {
    *os << "level " << o.level << ", highscore " << o.highscore << ", fingerprint " << o.fingerprint;
}

Outcome verified(const ProgramResult& r) {
    return {valueAfter(r.output, "level"), valueAfter(r.output, "highscore"), valueAfter(r.output, "fingerprint")};
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    auto at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// A record header that fits this build, for the refusals that need no real run.
std::string fittingHeader(const std::string& frames) {
    return std::string("# pocket-ronin record 1\n# version ") + host::buildVersion() + "\n# data " +
           host::buildDataFingerprint() + "\n# seed 1\n# dt 0.0166666675\n# scene Endless\n# frames " + frames +
           "\n# start Ammo=10\n# claimed 1\n";
}

}  // namespace

// The first arena from a new profile, with the fixture's keys, as the player's own game
// records it; then that record played back headless, in a window (the dummy video
// driver's), on a headless screen of another shape and with the machine kept busy: every
// replay comes to the level, the high score and the end state the recording game saw.
// One frame whose input differs gives another end state.
TEST(RunReplay, ARecordedRunReplaysToTheSameEndWhereverItIsPlayed) {
    Folder played;
    const std::string record = played.file("run.record");
    ProgramResult r = runProgram("--headless --dt 0.0166667 --frames 700 --seed 5 --scene Endless --data-dir " +
                                 played.path + " --script " + std::string(POCKET_TEST_FIXTURES) +
                                 "/play/EndlessRun.script --record " + record);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string text = readFile(record);
    ASSERT_FALSE(text.empty()) << r.output;
    // The game keeps its own copy in the data folder's runs/.
    EXPECT_EQ(readFile(played.file("runs/run-000001.record")), text);
    EXPECT_NE(text.find("# scene Endless\n"), std::string::npos) << text;
    // The program quit at frame 700; the arena came in at the end of frame 1.
    EXPECT_NE(text.find("# frames 699\n"), std::string::npos) << text.substr(0, 400);
    EXPECT_NE(text.find("\n200 key down space\n"), std::string::npos) << text.substr(0, 400);
    const std::string log = readFile(played.file("pocket-ronin.log"));
    const std::string recorded = valueAfter(log, "fingerprint");
    ASSERT_FALSE(recorded.empty()) << log.substr(0, 2000);

    Folder headless;
    ProgramResult a = runProgram("--replay " + record + " --verify --data-dir " + headless.path);
    ASSERT_EQ(a.exitCode, 0) << a.output;
    Outcome first = verified(a);
    EXPECT_EQ(first.fingerprint, recorded) << a.output;
    EXPECT_EQ(first.level, valueAfter(text, "# claimed"));
    // Nothing printed but the three lines.
    EXPECT_EQ(a.output, "level " + first.level + "\nhighscore " + first.highscore + "\nfingerprint " +
                            first.fingerprint + "\n");

    Folder windowed;
    ProgramResult w = runProgram("--replay " + record + " --data-dir " + windowed.path);
    ASSERT_EQ(w.exitCode, 0) << w.output;
    const std::string windowLog = readFile(windowed.file("pocket-ronin.log"));
    EXPECT_EQ(valueAfter(windowLog, "replay: level"), first.level);
    EXPECT_EQ(valueAfter(windowLog, "fingerprint"), first.fingerprint) << windowLog.substr(0, 2000);

    Folder square;
    writeFile(square.file("settings.json"), R"({"draw": {"headlessWidth": 500, "headlessHeight": 500}})");
    EXPECT_EQ(verified(runProgram("--replay " + record + " --verify --data-dir " + square.path)), first);

    {
        testing_support::BusyMachine load;
        EXPECT_EQ(verified(runProgram("--replay " + record + " --verify")), first);
    }

    const std::string moved = played.file("moved.record");
    writeFile(moved, replaced(text, "\n500 key down space\n", "\n500 key down d\n"));
    Outcome altered = verified(runProgram("--replay " + moved + " --verify"));
    EXPECT_FALSE(altered.fingerprint.empty());
    EXPECT_NE(altered.fingerprint, first.fingerprint);
}

// The player's own game in a window: frames on the clock's time, the aim marker turned
// this way and that by the mouse. The record carries the frame times the run ran on and
// not the pointer, and its replay headless comes to the recording game's end state.
TEST(RunReplay, AWindowRunPlayedWithTheMouseReplaysToTheRecordingGamesEnd) {
    Folder played;
    std::string script;
    for (int frame = 20; frame < 400; frame += 20) {
        script += std::to_string(frame) + " pointer move " + std::to_string(frame * 3 % 1280) + " " +
                  std::to_string(frame * 7 % 720) + "\n";
        if (frame % 60 == 0) script += std::to_string(frame) + " key down space\n" + std::to_string(frame + 2) + " key up space\n";
    }
    script += "150 key down d\n260 key up d\n";
    writeFile(played.file("mouse.script"), script);
    const std::string record = played.file("run.record");
    ProgramResult r = runProgram("--frames 400 --seed 9 --scene Endless --data-dir " + played.path + " --script " +
                                 played.file("mouse.script") + " --record " + record);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string text = readFile(record);
    ASSERT_FALSE(text.empty()) << r.output;
    EXPECT_EQ(text.find("pointer"), std::string::npos) << text.substr(0, 600);
    EXPECT_NE(text.find(" key down d\n"), std::string::npos) << text.substr(0, 600);
    const std::string recorded = valueAfter(readFile(played.file("pocket-ronin.log")), "fingerprint");
    ASSERT_FALSE(recorded.empty());

    ProgramResult a = runProgram("--replay " + record + " --verify");
    ASSERT_EQ(a.exitCode, 0) << a.output;
    EXPECT_EQ(verified(a).fingerprint, recorded) << a.output << "\n" << text.substr(0, 2000);
}

// Records that do not fit this build, or that are over the limits, are refused before
// anything is played: no log is opened in the profile folder.
TEST(RunReplay, RecordsThatDoNotFitAreRefusedBeforeTheReplay) {
    struct Case {
        const char* what;
        std::string text;
        int exitCode;
        const char* says;
    };
    std::string huge = fittingHeader("600");
    while (huge.size() <= host::kMaxRecordBytes) huge += "2 key down d\n";
    const Case cases[] = {
        {"other game data", replaced(fittingHeader("600"), host::buildDataFingerprint(), "0badda7a"), 3,
         "made on other game data (data 0badda7a)"},
        {"another version", replaced(fittingHeader("600"), std::string("# version ") + host::buildVersion(), "# version 0.0-old"),
         3, "made by version 0.0-old"},
        {"over an hour", fittingHeader("216001"), 2, "over the limit of 216000"},
        {"over a mebibyte", huge, 2, "over the limit of 1048576"},
        {"not a record", "10 key down d\n", 2, "record line 1"},
        {"a bad event", fittingHeader("600") + "5 key sideways d\n", 2, "record line 10"},
    };
    for (const Case& c : cases) {
        Folder f;
        writeFile(f.file("r.record"), c.text);
        ProgramResult r = runProgram("--replay " + f.file("r.record") + " --verify --data-dir " + f.file("profile"));
        EXPECT_EQ(r.exitCode, c.exitCode) << c.what << ": " << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.what << ": " << r.output;
        EXPECT_EQ(r.output.find("fingerprint"), std::string::npos) << c.what;
        EXPECT_TRUE(readFile(f.file("profile/pocket-ronin.log")).empty()) << c.what;
    }
    ProgramResult missing = runProgram("--replay /nonexistent/r.record --verify");
    EXPECT_EQ(missing.exitCode, 2) << missing.output;
}
