// The program against input from outside: a command line, a script, a data folder and
// limits of the machine that a player (or a probe) gets wrong. Each ends in a clear word
// and an exit code, never a hang, a crash or silence.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/RunProgram.h"
#include "support/TempFolderTest.h"

using namespace testing_support;

namespace {

class ProgramFaults : public TempFolderTest {};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST_F(ProgramFaults, InputTheGameCannotUseEndsTheRunAndSaysWhy) {
    struct Case {
        const char* what;
        std::function<void(const std::string& dir)> make;
        std::string args;  // DIR stands for the test's folder
        int exitCode;
        std::string says;
    };
    auto script = [](const char* text) {
        return [text](const std::string& d) { writeFile(d + "/input.script", text); };
    };
    auto nothing = [](const std::string&) {};
    const std::vector<Case> cases = {
        {"a data folder that is a file", [](const std::string& d) { writeFile(d + "/data", "x"); }, "--data-dir DIR/data", 2,
         "pocket-ronin: the data folder DIR/data cannot be used: "},
        {"a data folder below a file", [](const std::string& d) { writeFile(d + "/data", "x"); },
         "--data-dir DIR/data/deeper", 2, "pocket-ronin: the data folder DIR/data/deeper cannot be used: "},
        {"a script that is a folder", nothing, "--script DIR", 2, "--script: cannot read DIR: it is a folder, not a file"},
        {"a pointer at NaN in the testing room", script("3 pointer move 10 10\n5 pointer move nan nan\n"),
         "--scene Testing --script DIR/input.script", 2, "input.script: line 2: expected 'pointer move X Y'"},
        {"a finger out of range", script("4 touch down 4000000000 10 10\n"), "--script DIR/input.script", 2,
         "line 1: expected 'touch down|move|up FINGER X Y'"},
        {"an unknown key", script("# jump\n2 key down spacebar\n"), "--script DIR/input.script", 2,
         "line 2: unknown key 'spacebar'"},
        {"a screenshot on a full disk", nothing, "--screenshot 2:/dev/full", 1,
         "screenshot /dev/full: cannot write /dev/full: No space left on device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string sub = dir + "/" + std::to_string(&c - cases.data());
        std::filesystem::create_directories(sub);
        c.make(sub);
        auto fill = [&](std::string s) {
            for (std::size_t at; (at = s.find("DIR")) != std::string::npos;) s.replace(at, 3, sub);
            return s;
        };
        std::string args = fill(c.args);
        if (!has(args, "--data-dir")) args += " --data-dir " + sub + "/data";
        auto r = runProgram("--headless --frames 10 " + args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_TRUE(has(r.output, fill(c.says))) << r.output;
    }
}

// A cell size of 1e-50 once made the route grid coarsen a float 0 forever; a folder read as
// the settings file aborted the start with std::bad_alloc.
TEST_F(ProgramFaults, TheDataFoldersBrokenSettingsAreSaidAndTheGamePlays) {
    struct Case {
        const char* what;
        std::function<void(const std::string& data)> make;
        std::string says;
    };
    const std::vector<Case> cases = {
        {"a cell size of almost nothing",
         [](const std::string& d) { writeFile(d + "/settings.json", R"({"routes": {"cellSize": 1e-50}})"); },
         "settings.json: routes.cellSize: expected a number from 0.01 to 100, got 1e-50"},
        {"a folder for the settings file",
         [](const std::string& d) { std::filesystem::create_directories(d + "/settings.json"); },
         "settings.json: it is a folder, not a file"},  // read as "cannot read DATA/settings.json: ..."
        {"a physics step of 0 and a billion steps a frame",
         [](const std::string& d) {
             writeFile(d + "/settings.json", R"({"physics": {"step": 0, "maxStepsPerFrame": 1e9}})");
         },
         "settings.json: physics.maxStepsPerFrame: expected a whole number from 1 to 100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = dir + "/" + std::to_string(&c - cases.data());
        std::filesystem::create_directories(data);
        c.make(data);
        auto r = runProgram("--headless --frames 30 --scene Testing --data-dir " + data);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(has(r.output, data + "/" + c.says)) << r.output;
        EXPECT_TRUE(has(readFile(data + "/pocket-ronin.log"), data + "/" + c.says));
    }
}

// Problems of the installation (settings, layers, build order) are found as the data is
// read; a normal start, not only --check, must put them where a player looks.
TEST_F(ProgramFaults, ProblemsOfTheInstallationReachTheLogAndConsoleOnANormalStart) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::vector<std::string> folders;
        std::vector<std::string> says;  // ASSETS stands for the installation's folder
    };
    const std::vector<Case> cases = {
        {"broken files",
         {{"config/settings.json", R"({"physics": {"step": -1}})"},
          {"config/layers.json", "{not json"},
          {"scenes/build.json", R"({"scenes": ["Room", 5]})"}},
         {},
         {"config/settings.json: physics.step: expected a number from 0.001 to 0.25, got -1",
          "config/layers.json: parse error", "scenes/build.json: 'scenes': expected scene names, got 5"}},
        {"folders for files",
         {{"scenes/build.json", R"({"scenes": ["Room"]})"}},
         {"config/settings.json", "config/layers.json"},
         {"config/settings.json: ASSETS/config/settings.json is a folder, not a file",
          "config/layers.json: ASSETS/config/layers.json is a folder, not a file"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string at = dir + "/" + std::to_string(&c - cases.data());
        std::string assets = at + "/assets", data = at + "/data";
        writeFile(assets + "/scenes/Room.json", R"({"objects": [{"name": "Lamp"}]})");
        for (const auto& [file, text] : c.files) writeFile(assets + "/" + file, text);
        for (const auto& folder : c.folders) std::filesystem::create_directories(assets + "/" + folder);
        auto r = runProgram("--headless --frames 5 --assets " + assets + " --data-dir " + data);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::string log = readFile(data + "/pocket-ronin.log");
        for (std::string says : c.says) {
            if (auto p = says.find("ASSETS"); p != std::string::npos) says.replace(p, 6, assets);
            EXPECT_TRUE(has(r.output, "[error] " + says)) << says << "\n" << r.output;
            EXPECT_TRUE(has(log, " error " + says)) << says << "\n" << log;
        }
    }
}

// Under a file-size limit the first write past it used to kill the game with SIGXFSZ; it
// now fails as on a full disk, the game plays on from memory, and the last save's loss is
// said as it quits.
TEST_F(ProgramFaults, AFileSizeLimitFailsTheWritesInsteadOfKillingTheGame) {
    auto r = runProgram("--headless --frames 30 --data-dir " + dir + " --log " + dir + "/game.log", "ulimit -f 0; ");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(has(r.output, "[error] profile: cannot open " + dir + "/profile.db for writing")) << r.output;
    EXPECT_TRUE(has(r.output, "[error] profile: the last save, as the game quits, failed (")) << r.output;
}

// The check decodes every picture and font: a file cut short passed it while only its
// header was read, and then drew as nothing in the game.
TEST_F(ProgramFaults, TheCheckFindsPicturesAndFontsCutShort) {
    std::string assets = dir + "/assets";
    writeFile(assets + "/scenes/build.json", R"({"scenes": ["Room"]})");
    writeFile(assets + "/scenes/Room.json", R"({"objects": []})");
    std::string png = readFile(std::string(POCKET_GENERATED_ASSETS) + "/art/boss.png");
    std::string font = readFile(std::string(POCKET_TEST_ASSETS) + "/fonts/ronin.ttf");
    ASSERT_GT(png.size(), 1000u);
    ASSERT_GT(font.size(), 1000u);
    writeFile(assets + "/art/whole.png", png);
    writeFile(assets + "/art/cut.png", png.substr(0, png.size() / 2));
    writeFile(assets + "/fonts/whole.ttf", font);
    writeFile(assets + "/fonts/cut.ttf", font.substr(0, font.size() - 40));
    auto r = runProgram("--check --assets " + assets + " --data-dir " + dir + "/data");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_TRUE(has(r.output, "art/cut.png: the picture does not decode")) << r.output;
    EXPECT_TRUE(has(r.output, "fonts/cut.ttf: the file is cut short")) << r.output;
    EXPECT_FALSE(has(r.output, "whole.")) << r.output;
    EXPECT_TRUE(has(r.output, "\n2 problems in the data")) << r.output;
}
