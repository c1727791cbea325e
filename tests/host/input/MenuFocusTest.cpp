// A menu that comes up while the keys are in use has its first button focused, so Enter
// works without an arrow first; one that comes up under the mouse shows no focus until a
// key is pressed.
#include <gtest/gtest.h>

#include <string>

#include "host/ui/Element.h"
#include "host/ui/Ui.h"
#include "support/TestApp.h"
#include "support/TestBehaviours.h"
#include "support/UiTestSupport.h"

using testing_support::TestApp;

namespace {

class MenuFocus : public testing::Test {
protected:
    void SetUp() override {
        TestApp::Options o;
        o.services = true;
        o.registerClasses = testing_support::registerTestClasses;
        t = std::make_unique<TestApp>(o);
        // A menu of two buttons, and a dialog of its own two over it, hidden at first.
        ASSERT_TRUE(t->loadSceneText(R"({"objects": [
          {"name": "Target", "components": [{"type": "Recorder", "Name": "target", "Physics": false}]},
          {"name": "Menu", "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "components": [{"type": "RectLayout", "Offset": [0, -40], "Size": [60, 20]},
              {"type": "Button", "OnClick": [{"object": "Target", "call": "Recorder.Poke"}]}]},
            {"name": "Quit", "components": [{"type": "RectLayout", "Offset": [0, 40], "Size": [60, 20]}, {"type": "Button"}]}]},
          {"name": "Dialog", "active": false, "components": [{"type": "Canvas", "SortingOrder": 5}], "children": [
            {"name": "Yes", "components": [{"type": "RectLayout", "Offset": [-50, 0], "Size": [40, 20]},
              {"type": "Button", "OnClick": [{"object": "Target", "call": "Recorder.Poke"}]}]},
            {"name": "No", "components": [{"type": "RectLayout", "Offset": [50, 0], "Size": [40, 20]}, {"type": "Button"}]}]}
        ]})")) << testing::PrintToString(t->errors());
        t->step();
    }
    std::string focused() {
        host::Element* f = testing_support::uiOf(*t).focus();
        return f ? f->object().path() : "";
    }
    void tap(const char* key) {
        t->input().keyDown(key);
        t->step();
        t->input().keyUp(key);
        t->step();
    }
    void raiseDialog() {
        t->path("Dialog")->setActive(true);
        t->step();
    }

    std::unique_ptr<TestApp> t;
};

}  // namespace

TEST_F(MenuFocus, TheFirstButtonOfAMenuAndOfADialogOverItTakesTheFocusAndEnterPressesIt) {
    EXPECT_EQ(focused(), "Menu/Play");
    tap("return");
    EXPECT_EQ(t->log().count("target poke"), 1u);
    tap("down");
    EXPECT_EQ(focused(), "Menu/Quit");
    raiseDialog();
    EXPECT_EQ(focused(), "Dialog/Yes");
    tap("return");
    EXPECT_EQ(t->log().count("target poke"), 2u);
    // The dialog goes: the menu comes back to the front with its first button.
    t->path("Dialog")->setActive(false);
    t->step();
    EXPECT_EQ(focused(), "Menu/Play");
}

TEST_F(MenuFocus, UnderTheMouseADialogShowsNoFocusUntilAKeyIsPressed) {
    testing_support::click(*t, {5, 5});  // a click on nothing hides the focus
    EXPECT_EQ(focused(), "");
    raiseDialog();
    EXPECT_EQ(focused(), "") << "no frame over a button the mouse did not point at";
    tap("return");
    EXPECT_EQ(t->log().count("target poke"), 0u) << "and Enter does nothing unseen";
    tap("right");
    EXPECT_EQ(focused(), "Dialog/Yes") << "the first arrow shows the focus where it starts";
    // Back on the keys, the next menu to come up is focused at once.
    t->path("Dialog")->setActive(false);
    t->step();
    EXPECT_EQ(focused(), "Menu/Play");
}
