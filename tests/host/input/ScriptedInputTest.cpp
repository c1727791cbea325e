/*
 * Checks input scripts, the lines of text that play input at given frames. One test feeds the
 * parser bad lines, and the others parse a good script, apply it frame by frame to a running app
 * and look at the interface or the log. A frame's lines are applied before that frame is stepped.
 */
#include <gtest/gtest.h>

#include "host/platform/InputScript.h"
#include "host/ui/TextInput.h"
#include "support/UiTestSupport.h"

using testing_support::routerOf;
using testing_support::TestApp;
using testing_support::uiApp;
using testing_support::uiOf;

namespace {

TEST(ScriptedInput, TouchAndTypeLinesAreCheckedLikeTheOthers) {
    struct Case {
        const char* text;
        const char* says;
    };
    // In order: Y is missing, "press" is no touch action, the finger is negative, there is one
    // number too many, and the text is missing.
    for (Case c : {Case{"3 touch down 1 20", "touch down|move|up FINGER X Y"}, Case{"3 touch press 1 2 3", "touch down"},
                   Case{"3 touch up -1 2 3", "touch down"}, Case{"3 touch move 1 2 3 4", "touch down"},
                   Case{"4 type", "a text to type"}}) {
        host::InputScript s;
        std::string err;
        EXPECT_FALSE(s.parse(c.text, err)) << c.text;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.text << " -> " << err;
    }
}

TEST(ScriptedInput, FingersAndTypingReachTheInterface) {
    TestApp t(uiApp());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
        {"name": "Field", "components": [{"type": "TextInput"}]}]}]})"));
    host::InputScript s;
    std::string err;
    ASSERT_TRUE(s.parse("1 touch down 5 640 360\n2 touch up 5 640 360\n4 type Hana\n", err)) << err;
    // Stops after the release in frame 2, so the focus can be checked before the typing in frame 4
    // relies on it.
    for (std::uint64_t f = 1; f <= 2; ++f) {
        s.apply(t.app(), f);
        t.step();
    }
    EXPECT_EQ(uiOf(t).textFocus(), t.component<host::TextInput>("Ui/Field")) << "a finger's tap focuses the field";
    EXPECT_EQ(routerOf(t).heldPointers(), 0u);
    for (std::uint64_t f = 3; f <= 4; ++f) {
        s.apply(t.app(), f);
        t.step();
    }
    EXPECT_EQ(t.component<host::TextInput>("Ui/Field")->text(), "Hana");
}

TEST(ScriptedInput, TypingWithNoFieldFocusedIsOnlyAWarning) {
    TestApp t(uiApp());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": []})"));
    host::InputScript s;
    std::string err;
    ASSERT_TRUE(s.parse("1 type lost\n", err));
    s.apply(t.app(), 1);
    t.step();
    EXPECT_TRUE(t.errors().empty());
    bool warned = false;
    // The loss must still be reported in the log, though not as an error.
    for (const auto& l : t.log().lines()) warned = warned || l.text.find("no text field") != std::string::npos;
    EXPECT_TRUE(warned);
}

}  // namespace
