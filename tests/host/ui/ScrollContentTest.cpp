#include <gtest/gtest.h>

#include "host/ui/ScrollContent.h"
#include "support/UiTestSupport.h"

using testing_support::click;
using testing_support::fingerDown;
using testing_support::fingerMove;
using testing_support::fingerUp;
using testing_support::routerOf;
using testing_support::TestApp;
using testing_support::uiApp;
using testing_support::UiProbe;
using testing_support::withProbe;
using Calls = std::vector<std::string>;

namespace {

// A 100 x 40 window (400 x 160 pixels from (40, 40)) over 100 units of content with a
// button at the top and one 60 units down, out of sight.
const char* kScene = R"({"objects": [
  {"name": "Board", "components": [{"type": "UiProbe"}]},
  {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
    {"name": "List", "components": [{"type": "RectLayout", "Anchor": [0, 0], "Pivot": [0, 0], "Offset": [10, 10], "Size": [100, 40]},
      {"type": "ScrollContent", "ContentSize": [100, 100]}], "children": [
      {"name": "Top", "components": [{"type": "RectLayout", "Anchor": [0, 0], "Pivot": [0, 0], "Size": [100, 10]},
        {"type": "Button", "OnClick": [{"object": "Board", "call": "UiProbe.Hit"}]}]},
      {"name": "Low", "components": [{"type": "RectLayout", "Anchor": [0, 0], "Pivot": [0, 0], "Offset": [0, 60], "Size": [100, 10]},
        {"type": "Button", "OnClick": [{"object": "Board", "call": "UiProbe.Other"}]}]}]}]}]})";

struct ScrollTest : testing::Test {
    ScrollTest() : t(withProbe(uiApp())) {
        EXPECT_TRUE(t.loadSceneText(kScene));
        t.step();
        list = t.component<host::ScrollContent>("Ui/List");
    }
    TestApp t;
    host::ScrollContent* list = nullptr;
};

TEST_F(ScrollTest, OutOfSightChildrenCannotBePressed) {
    // The low button lies at y = 40 + 240 pixels: below the window, over the empty screen.
    click(t, {100, 300});
    EXPECT_TRUE(UiProbe::calls.empty());
}

TEST_F(ScrollTest, DraggingAButtonScrollsInsteadOfPressingIt) {
    fingerDown(t, 1, {100, 60});
    fingerMove(t, 1, {100, 30});  // 30 pixels up: past the drag distance
    fingerMove(t, 1, {100, -200});
    fingerUp(t, 1, {100, -200});
    EXPECT_TRUE(UiProbe::calls.empty());
    EXPECT_FLOAT_EQ(list->scroll().y, 60) << "clamped at the end of the content";
    click(t, {100, 60});  // the low button now sits at the top of the window
    EXPECT_EQ(UiProbe::calls, (Calls{"Other Board"}));
}

TEST_F(ScrollTest, ASmallWobbleStillPresses) {
    fingerDown(t, 1, {100, 60});
    fingerMove(t, 1, {103, 64});
    fingerUp(t, 1, {103, 64});
    EXPECT_EQ(UiProbe::calls, (Calls{"Hit Board"}));
    EXPECT_FLOAT_EQ(list->scroll().y, 0);
}

TEST_F(ScrollTest, TheWheelAndCodeScrollWithinTheEnds) {
    routerOf(t).wheel({100, 100}, -2);
    t.step();
    EXPECT_FLOAT_EQ(list->scroll().y, 24);
    routerOf(t).wheel({100, 100}, 10);
    t.step();
    EXPECT_FLOAT_EQ(list->scroll().y, 0);
    list->setScroll({50, 500});
    t.step();
    EXPECT_EQ(list->scroll(), (host::Vec2{0, 60})) << "a vertical list does not move sideways";
}

}  // namespace
