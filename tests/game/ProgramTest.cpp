#include <gtest/gtest.h>

#include <filesystem>

#include "support/RunProgram.h"

using namespace testing_support;

namespace {

class Program : public testing::Test {
protected:
    void SetUp() override { dir = makeTempFolder(); }
    void TearDown() override { removeFolder(dir); }
    std::string dir;
};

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
    // The start-up scene's probe: created, start, frame, late frame, in that order, in frame 1.
    auto created = indexOf(text, "1 info holder created");
    auto start = indexOf(text, "1 info holder start");
    auto frame = indexOf(text, "1 info holder frame");
    auto late = indexOf(text, "1 info holder late frame");
    ASSERT_NE(created, std::string::npos) << text;
    EXPECT_LT(created, start);
    EXPECT_LT(start, frame);
    EXPECT_LT(frame, late);
    // Frame 2 holds the first physics step (1/60 s frames against a 0.02 s step), before the frame hooks.
    EXPECT_LT(indexOf(text, "2 info holder physics step"), indexOf(text, "2 info holder frame"));
    // The demo scene came after the first frame; the kept holder lived on and saw the quit.
    EXPECT_NE(text.find("2 info demo created"), std::string::npos);
    EXPECT_EQ(text.find("boot frame\n2"), std::string::npos);
    EXPECT_NE(text.find("120 info holder app quit"), std::string::npos) << text.substr(text.size() > 400 ? text.size() - 400 : 0);
}

TEST_F(Program, TheCheckPassesOnTheGameData) {
    auto r = runProgram("--check --data-dir " + dir);
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

TEST_F(Program, TheCheckNamesFileObjectAndFieldOfEveryProblem) {
    std::string assets = dir + "/assets";
    std::filesystem::copy(POCKET_TEST_ASSETS, assets, std::filesystem::copy_options::recursive);
    writeFile(assets + "/scenes/Demo.json", R"({"objects": [
      {"name": "Wheel", "components": [{"type": "Spinnner"}]},
      {"name": "Probe", "components": [{"type": "FrameProbe", "Lable": "x"}]},
      {"name": "Hud", "children": [{"name": "Button", "components": [
        {"type": "FrameProbe", "Label": "ok"}]}]},
      {"name": "Wire", "components": [{"type": "Spinner", "DegreesPerSecond": "fast"}]}
    ]})");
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

TEST_F(Program, ABadScriptIsRefusedWithTheLineNumber) {
    writeFile(dir + "/s.txt", "# warm up\n10 key down d\n12 wiggle\n");
    auto r = runProgram("--headless --frames 5 --data-dir " + dir + " --script " + dir + "/s.txt");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_NE(r.output.find("line 3"), std::string::npos) << r.output;
}

TEST_F(Program, AnUnknownStartSceneFailsWithoutCrashing) {
    auto r = runProgram("--headless --frames 5 --data-dir " + dir + " --scene Nowhere");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.output.find("Nowhere"), std::string::npos) << r.output;
}
