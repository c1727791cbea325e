/*
 * Checks the include rules by running the checker on small source trees written to a temporary
 * folder. Each case lays its own files over a tree that breaks no rule, so whatever is reported
 * comes from those additions. The fixture writes the files, parses kRules and scans src and tests;
 * the test then compares the problems with the expected texts, in order. A separate test feeds
 * faulty rule lines to the parser alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "IncludeRules.h"

namespace {

namespace fs = std::filesystem;

// The rules all cases share: SDL and box2d as libraries with their name prefixes, core as the
// base, platform as the top and one allowed exception. The allow line carries a reason after '#',
// without which the parser refuses it.
const char* kRules = R"(
library SDL*.h
library box2d/*
library-name SDL_
library-name b2
base core
top platform
allow tests/host/ui/TypingTest.cpp SDL.h   # typing arrives as SDL events
)";

// A small tree that keeps every rule: core at the bottom, a service above it with a
// detail/ header, platform on top, a game folder and a module test.
std::map<std::string, std::string> cleanTree() {
    // Some entries are near misses that must stay unreported: a library name in a comment, a
    // library type inside a detail/ header, a host source using another module's detail/ header,
    // and a test using that of its own module. host/ui/Ui.h is included but not in the tree, so an
    // include need not lead to a scanned file.
    return {
        {"src/host/core/App.h", "#pragma once\n#include <vector>\n"},
        {"src/host/draw/Draw.h", "#pragma once\n#include \"host/core/App.h\"\n// drawn with SDL_Renderer\n"},
        {"src/host/draw/detail/Painter.h", "#pragma once\n#include <SDL.h>\nstruct Painter { SDL_Renderer* r; };\n"},
        {"src/host/draw/Draw.cpp", "#include \"host/draw/Draw.h\"\n#include \"host/draw/detail/Painter.h\"\n"},
        {"src/host/ui/Ui.cpp", "#include \"host/draw/detail/Painter.h\"\n"},
        {"src/host/platform/Program.cpp", "#include \"host/draw/Draw.h\"\n#include \"host/ui/Ui.h\"\n"},
        {"src/player/Player.h", "#pragma once\n#include \"host/draw/Draw.h\"\nint b2x = 0;\n"},
        {"tests/host/draw/PainterTest.cpp", "#include \"host/draw/detail/Painter.h\"\n"},
    };
}

struct Case {
    const char* name;
    std::map<std::string, std::string> extra;  // files added to (or replacing) the clean tree
    std::vector<std::string> expected;         // one problem containing each, and no others
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Failures then show the case's name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class IncludeRules : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart. A parameterised test's name ends in its index,
        // as in "FindExactlyTheBrokenRule/0", so each case gets a folder of its own.
        root_ = fs::temp_directory_path() / ("pocket-include-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::vector<std::string> check(const std::map<std::string, std::string>& files) {
        for (const auto& [path, text] : files) {
            fs::create_directories((root_ / path).parent_path());
            // The stream is a temporary, closed at the end of this statement, so the text is on
            // disk before scanTree() reads it.
            std::ofstream(root_ / path) << text;
        }
        std::vector<std::string> errors;
        checks::Rules rules = checks::parseRules(kRules, errors);
        // A mistake in kRules itself fails here rather than showing up as odd problems in the
        // cases.
        EXPECT_TRUE(errors.empty());
        return checks::checkIncludes(checks::scanTree(root_, {"src", "tests"}), rules);
    }

    fs::path root_;
};

TEST_P(IncludeRules, FindExactlyTheBrokenRule) {
    auto files = cleanTree();
    // Assigning by path replaces a file of the clean tree or adds a new one.
    for (const auto& [path, text] : GetParam().extra) files[path] = text;
    auto problems = check(files);
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    // Stops the test on a different count, since the loop below uses the same index for both
    // lists.
    ASSERT_EQ(problems.size(), GetParam().expected.size()) << all;
    for (std::size_t i = 0; i < problems.size(); ++i)
        EXPECT_NE(problems[i].find(GetParam().expected[i]), std::string::npos) << all;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IncludeRules,
    ::testing::Values(
        Case{"clean", {}, {}},
        Case{"two modules include each other",
             {{"src/host/core/Log.cpp", "#include \"host/draw/Draw.h\"\n"}},
             {"host modules include each other: core -> draw -> core",
              "src/host/core/Log.cpp:1: #include \"host/draw/Draw.h\": core includes no other host module"}},
        Case{"a cycle of three is reported once, with a file for each step",
             {{"src/host/audio/A.cpp", "#include \"host/routes/R.h\"\n"},
              {"src/host/routes/R.cpp", "#include \"host/store/S.h\"\n"},
              {"src/host/store/S.cpp", "\n\n#include \"host/audio/A.h\"\n"}},
             {"audio -> routes -> store -> audio\n    src/host/audio/A.cpp:1: #include \"host/routes/R.h\"\n"
              "    src/host/routes/R.cpp:1: #include \"host/store/S.h\"\n    src/host/store/S.cpp:3:"}},
        Case{"a service includes the top", {{"src/host/audio/Audio.h", "#include \"host/platform/Program.h\"\n"}},
             {"src/host/audio/Audio.h:1: #include \"host/platform/Program.h\": no host module includes platform"}},
        Case{"game code includes a library",
             {{"src/player/Feet.cpp", "#include <cmath>\n#include <box2d/box2d.h>\n"}},
             {"src/player/Feet.cpp:2: #include <box2d/box2d.h>: only the host includes the libraries"}},
        Case{"game code includes a detail header",
             {{"src/player/Feet.cpp", "#include \"host/draw/detail/Painter.h\"\n"}},
             {"src/player/Feet.cpp:1: #include \"host/draw/detail/Painter.h\": detail/ headers are the host's own"}},
        Case{"another module's test may not look inside",
             {{"tests/host/ui/UiTest.cpp", "#include \"host/draw/detail/Painter.h\"\n"}},
             {"tests/host/ui/UiTest.cpp:1:"}},
        Case{"an allowance covers its file only",
             {{"tests/host/ui/TypingTest.cpp", "#include <SDL.h>\n"}, {"tests/host/ui/OtherTest.cpp", "#include <SDL.h>\n"}},
             {"tests/host/ui/OtherTest.cpp:1: #include <SDL.h>: only the host"}},
        Case{"a public header includes a library", {{"src/host/draw/Camera.h", "#pragma once\n#include <SDL.h>\n"}},
             {"src/host/draw/Camera.h:2: #include <SDL.h>: a public host header carries no library"}},
        Case{"a public header includes a detail header",
             {{"src/host/draw/Camera.h", "#include \"host/draw/detail/Painter.h\"\n"}},
             {"a public host header includes no detail/ header"}},
        Case{"a public header names a library type, not in a comment or a text",
             {{"src/host/draw/Camera.h", "// SDL_Window in a comment\nconst char* t = \"b2Body\";\nstruct X {\n  b2Body* body;\n};\n"}},
             {"src/host/draw/Camera.h:4: names the library type 'b2Body'"}}));

TEST(IncludeRulesFile, SaysWhatIsWrongWithALine) {
    std::vector<std::string> errors;
    checks::parseRules("library\nallow src/player/X.cpp SDL.h # because\nallow tests/X.cpp SDL.h\nbogus x\n", errors);
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_NE(errors[0].find(":1: not a rule"), std::string::npos);
    EXPECT_NE(errors[1].find(":2: game and host code get no exceptions"), std::string::npos);
    EXPECT_NE(errors[2].find(":3: an allow line says why"), std::string::npos);
    EXPECT_NE(errors[3].find(":4: not a rule: 'bogus'"), std::string::npos);
}

}  // namespace
