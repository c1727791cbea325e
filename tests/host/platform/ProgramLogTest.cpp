/*
 * Runs the program as a separate process in a temporary folder, then compares its exit code, its
 * console output and the log files it leaves behind. The tests cover starts that fail, a log path
 * that cannot be written, and a run long enough to reach the size cap. Runs without --log leave
 * pocket-ronin.log in the folder given with --data-dir, which is where the tests read it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempFolderTest.h"

using namespace testing_support;

namespace {

// Adds nothing to its base; it gives these tests a suite name of their own.
class ProgramLog : public testing_support::TempFolderTest {};

}  // namespace

// The stderr line only points at the log; the log itself must hold the reason and the
// asset folders that were read, so a player's log file is enough to see what went wrong.
TEST_F(ProgramLog, AStartThatFailsSaysInTheLogWhyAndWhichFoldersItRead) {
    struct Case {
        const char* what;
        // Files of the folder given with --assets, unless the run reads the game's own.
        std::vector<std::pair<std::string, std::string>> assets;
        // When true, --assets is not passed, so files listed in the field above would have no
        // effect.
        bool ownAssets;
        std::string args;
        // An unreadable --script ends with 2, while a build order or scene that cannot be loaded
        // ends with 1.
        int exitCode;
        // Each entry must be found somewhere in the log, in no particular order.
        std::vector<std::string> logSays;
        std::string consoleSays;
    };
    const std::string script = dir + "/no-such-script.txt";
    const std::vector<Case> cases = {
        {"an empty assets folder", {}, false, "", 1,
         {"cannot start: no build order: scenes/build.json: missing file scenes/build.json"},
         "the start-up scene could not be loaded (see the log)"},
        {"a build order without scenes", {{"scenes/build.json", R"({"scenes": []})"}}, false, "", 1,
         {"cannot start: scenes/build.json: no scenes listed"}, "the start-up scene could not be loaded"},
        {"a broken start-up scene",
         {{"scenes/build.json", R"({"scenes": ["Gate"]})"},
          {"scenes/Gate.json", R"({"objects": [{"name": "Door", "components": [{"type": "NoSuchThing"}]}]})"}},
         false, "", 1,
         {"scenes/Gate.json: object 'Door': unknown class 'NoSuchThing'",
          "cannot start: the start-up scene 'Gate' could not be loaded"},
         "the start-up scene could not be loaded"},
        {"an unknown --scene", {}, true, "--scene Nowhere", 1,
         {"scenes/Nowhere.json: missing file scenes/Nowhere.json",
          "cannot go on: scene 'Nowhere' could not be loaded"},
         "scene 'Nowhere' could not be loaded (see the log)"},
        {"an unreadable --script", {}, true, "--script " + script, 2, {"cannot start: --script: ", script},
         "--script: "},
    };
    // The index goes into the folder names, so each case reads a log of its own and cannot pass on
    // lines an earlier case wrote.
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        std::string assets = dir + "/assets-" + std::to_string(i);
        // Made even when the case lists no files: the first case needs a folder that exists but is
        // empty.
        std::filesystem::create_directories(assets);
        for (const auto& [file, text] : c.assets) writeFile(assets + "/" + file, text);
        std::string data = dir + "/data-" + std::to_string(i);
        auto r = runProgram("--headless --frames 5 --data-dir " + data + (c.ownAssets ? "" : " --assets " + assets) +
                            " " + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find("pocket-ronin: " + c.consoleSays), std::string::npos) << r.output;
        std::string log = readFile(data + "/pocket-ronin.log");
        for (const auto& says : c.logSays) EXPECT_NE(log.find(says), std::string::npos) << says << "\n" << log;
        // A folder given with --assets must come first in the list, and the comma after it shows
        // that at least one more follows. For the game's own assets only the label is checked, as
        // their path is not known here.
        std::string folders = c.ownAssets ? "; asset folders: " : "; asset folders: " + assets + ", ";
        EXPECT_NE(log.find(folders), std::string::npos) << log;
    }
}

// The folders above game.log do not exist, and the run must end with 2 instead of playing on
// without its log.
TEST_F(ProgramLog, ALogFileThatCannotBeWrittenIsSaidOnTheConsole) {
    std::string path = dir + "/no/such/folder/game.log";
    auto r = runProgram("--headless --frames 5 --data-dir " + dir + " --log " + path);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("cannot write the log file " + path), std::string::npos) << r.output;
}

TEST_F(ProgramLog, ALongRunLeavesTwoFilesUnderTheCap) {
    // A cap of 3000 bytes is small enough for 900 frames to fill more than one file.
    writeFile(dir + "/settings.json", R"({"log": {"maxFileBytes": 3000}})");
    // The fixed frame time and seed keep the run from depending on the speed of the machine.
    auto r = runProgram("--headless --frames 900 --dt 0.0166667 --seed 1 --data-dir " + dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::vector<std::string> logs;
    // Matches by the start of the name, so a third file such as pocket-ronin.log.2 would be
    // collected too and fail the comparison.
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().filename().string().rfind("pocket-ronin.log", 0) == 0) logs.push_back(e.path().filename().string());
    // A directory is listed in no set order, so the names are sorted before they are compared.
    std::sort(logs.begin(), logs.end());
    EXPECT_EQ(logs, (std::vector<std::string>{"pocket-ronin.log", "pocket-ronin.log.1"}));
    std::string current = readFile(dir + "/pocket-ronin.log"), older = readFile(dir + "/pocket-ronin.log.1");
    EXPECT_LE(current.size(), 3000u);
    EXPECT_LE(older.size(), 3000u);
    // With the check above, this leaves 2985 to 3000 bytes for the older file.
    EXPECT_GT(older.size(), 3000u - 16) << "a file moves aside only when the next line would not fit";
    // The lines of the last frame are the newest there are, the game-state holder's among
    // them.
    std::string tail = current.substr(current.size() > 200 ? current.size() - 200 : 0);
    EXPECT_NE(tail.find("\n900 info 1\n"), std::string::npos) << tail;
    // The last character is the newline that ends the last line, so the search starts one before
    // it. In "899 a\n900 b\n", 12 characters long, it starts at 10, finds the newline at 5, and
    // the last line begins at 6.
    std::size_t lastLine = current.rfind('\n', current.size() - 2);
    ASSERT_NE(lastLine, std::string::npos);
    EXPECT_EQ(current.compare(lastLine + 1, 4, "900 "), 0) << tail;
}
