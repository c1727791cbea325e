/*
 * Runs the whole program with different command lines and judges it from outside, by its exit
 * code, its output and its log file. The tests expect 0 for success, 1 when the data has problems
 * or the start scene is unknown, and 2 when an option or a script cannot be read. Tests that need
 * broken data copy the test assets into the fixture's folder, overwrite files there and point the
 * program at the copy with --assets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempFolderTest.h"

using namespace testing_support;

namespace {

class Program : public testing_support::TempFolderTest {};

std::size_t indexOf(const std::string& text, const std::string& part) {
    auto at = text.find(part);
    return at == std::string::npos ? std::string::npos : at;
}

}  // namespace

TEST_F(Program, HelpListsTheOptions) {
    auto r = runProgram("--help");
    EXPECT_EQ(r.exitCode, 0);
    for (const char* opt : {"--headless", "--scene", "--frames", "--dt", "--seed", "--data-dir", "--assets", "--script",
                            "--screenshot", "--log", "--check"})
        EXPECT_NE(r.output.find(opt), std::string::npos) << opt;
}

// The cases cover an unknown option, a missing value, a number out of range and values in the
// wrong form. Only a telling part of each message is matched, so the rest of its wording may
// change.
TEST_F(Program, BadOptionsExitWithTwoAndSayWhy) {
    struct Case {
        const char* args;
        const char* says;
    };
    for (Case c : {Case{"--bogus", "unknown option '--bogus'"}, Case{"--frames", "--frames needs a value"},
                   Case{"--frames 0", "above 0"}, Case{"--dt fast", "--dt needs seconds"},
                   Case{"--seed -4", "--seed needs a whole number"}, Case{"--screenshot 12", "FRAME:FILE"}}) {
        auto r = runProgram(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << ": " << r.output;
    }
}

TEST_F(Program, AHeadlessRunLogsTheFrameInOrderAndQuitsCleanly) {
    std::string log = dir + "/run.log";
    auto r = runProgram("--headless --frames 120 --dt 0.0166667 --seed 1 --data-dir " + dir + "/data --log " + log +
                        " --scene Demo");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::string text = readFile(log);
    // The demo scene comes after the start-up scene's first frame; its probe runs created,
    // start, then (1/60 s frames against a 0.02 s step) a physics step, the frame and the
    // late frame, all in frame 2.
    std::vector<std::size_t> at;
    for (const char* line : {"2 info demo created", "2 info demo start", "2 info demo physics step", "2 info demo frame",
                             "2 info demo late frame"})
        at.push_back(indexOf(text, line));
    // Presence is asserted before order because npos is the largest size_t: a missing last line
    // would otherwise count as coming after all the others and pass.
    for (std::size_t i = 0; i < at.size(); ++i) ASSERT_NE(at[i], std::string::npos) << i << "\n" << text.substr(0, 2000);
    for (std::size_t i = 1; i < at.size(); ++i) EXPECT_LT(at[i - 1], at[i]) << i;
    // The game-state holder of the start-up scene was kept: it still logs the volume in the
    // last frame, and the quit reaches the demo.
    EXPECT_NE(text.find("\n120 info 1\n"), std::string::npos);
    // On failure the last 400 characters of the log are shown. The size is compared first because
    // the subtraction is unsigned: on a shorter log it would wrap to a huge start, and substr
    // throws when the start lies past the end.
    EXPECT_NE(text.find("120 info demo app quit"), std::string::npos) << text.substr(text.size() > 400 ? text.size() - 400 : 0);
}

TEST_F(Program, TheCheckPassesOnTheGameData) {
    auto r = runProgram("--check --data-dir " + dir);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(Program, TheCheckNamesFileObjectAndFieldOfEveryProblem) {
    std::string assets = dir + "/assets";
    // The files are broken in a copy, which leaves the shared test assets as they are for other
    // tests. The untouched files of the copy must add no problems of their own, or the total of 4
    // expected below would not hold.
    std::filesystem::copy(POCKET_TEST_ASSETS, assets, std::filesystem::copy_options::recursive);
    // Three mistakes go in here: a misspelled class on Wheel, a misspelled field on Probe and a
    // string where Wire's DegreesPerSecond takes a number. The nested Button is well formed and
    // adds nothing to the count.
    writeFile(assets + "/scenes/Demo.json", R"({"objects": [
      {"name": "Wheel", "components": [{"type": "Spinnner"}]},
      {"name": "Probe", "components": [{"type": "FrameProbe", "Lable": "x"}]},
      {"name": "Hud", "children": [{"name": "Button", "components": [
        {"type": "FrameProbe", "Label": "ok"}]}]},
      {"name": "Wire", "components": [{"type": "Spinner", "DegreesPerSecond": "fast"}]}
    ]})");
    // The fourth mistake sits in a child of a template, so the message has to give the path
    // 'Dangling/Arm' and not just the object's own name.
    writeFile(assets + "/templates/dangling.json", R"({"name": "Dangling", "components": [
      {"type": "Spinner"}], "children": [{"name": "Arm", "components": [{"type": "Spinner", "DegreesPerSecond": [1]}]}]})");
    auto r = runProgram("--check --data-dir " + dir + "/data --assets " + assets);
    EXPECT_EQ(r.exitCode, 1) << r.output;
    for (const char* m : {"scenes/Demo.json: object 'Wheel': unknown class 'Spinnner'",
                          "scenes/Demo.json: object 'Probe': unknown field 'FrameProbe.Lable'",
                          "scenes/Demo.json: object 'Wire': field 'Spinner.DegreesPerSecond'",
                          "templates/dangling.json: object 'Dangling/Arm': field 'Spinner.DegreesPerSecond'",
                          "4 problems"})
        EXPECT_NE(r.output.find(m), std::string::npos) << m << "\n" << r.output;
}

// A file of lists inside lists 100,000 deep once ran the check out of stack. Every kind of
// data file the game reads goes through the same parse, which refuses it and names the file.
TEST_F(Program, TheCheckRefusesRunawayNestingInEveryKindOfDataFile) {
    std::string assets = dir + "/assets";
    std::filesystem::copy(POCKET_TEST_ASSETS, assets, std::filesystem::copy_options::recursive);
    // The brackets balance, so the text is well-formed JSON of 200,000 characters and its depth is
    // the only ground for refusing it.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::filesystem::create_directories(dir + "/data");
    struct Case {
        std::string file;   // written 100,000 deep
        std::string named;  // how the problem names it
    };
    // The expected names differ in form: most files under assets appear relative to that folder,
    // the tile set by its bare file name, and the settings file in the data folder by its full
    // path.
    const std::vector<Case> cases = {
        {assets + "/scenes/UiDemo.json", "scenes/UiDemo.json"},
        {assets + "/scenes/build.json", "scenes/build.json"},
        {assets + "/templates/fx_spark.json", "templates/fx_spark.json"},
        {assets + "/animations/mover.json", "animations/mover.json"},
        {assets + "/physics/bouncy.json", "physics/bouncy.json"},
        {assets + "/config/settings.json", "config/settings.json"},
        {assets + "/config/layers.json", "config/layers.json"},
        {assets + "/maps/demo.tmj", "maps/demo.tmj"},
        {assets + "/maps/sample.tsj", "tile set 'sample.tsj'"},
        {assets + "/art/hud.pictures.json", "art/hud.pictures.json"},
        {dir + "/data/settings.json", dir + "/data/settings.json"},
    };
    // All eleven files are broken for a single run, so the check has to carry on after each
    // refusal to name the rest.
    for (const auto& c : cases) writeFile(c.file, deep);
    auto r = runProgram("--check --data-dir " + dir + "/data --assets " + assets);
    EXPECT_EQ(r.exitCode, 1);
    for (const auto& c : cases) {
        // A file's name can turn up in several places, so each occurrence is tried until one has
        // the depth message later on the same line. Should the last line lack a newline, eol is
        // npos and substr cuts the oversized count down to the text that is left.
        bool found = false;
        for (std::size_t at = r.output.find(c.named); at != std::string::npos && !found;
             at = r.output.find(c.named, at + 1)) {
            std::size_t eol = r.output.find('\n', at);
            found = r.output.substr(at, eol - at).find("nested deeper than 256 levels") != std::string::npos;
        }
        EXPECT_TRUE(found) << c.named;
    }
}

TEST_F(Program, ABadScriptIsRefusedWithTheLineNumber) {
    writeFile(dir + "/s.txt", "# warm up\n10 key down d\n12 wiggle\n");
    auto r = runProgram("--headless --frames 5 --data-dir " + dir + " --script " + dir + "/s.txt");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
}

TEST_F(Program, AnUnknownStartSceneFailsWithoutCrashing) {
    auto r = runProgram("--headless --frames 5 --data-dir " + dir + " --scene Nowhere");
    // The option itself is well formed, so this ends with 1 like other data problems, not with the
    // 2 of a bad command line.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("Nowhere"), std::string::npos) << r.output;
}
