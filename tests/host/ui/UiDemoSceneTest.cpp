#include <gtest/gtest.h>

#include "demo/UiDemo.h"
#include "host/platform/InputScript.h"
#include "host/ui/Canvas.h"
#include "host/ui/ScrollContent.h"
#include "host/ui/Text.h"
#include "support/DrawTestKit.h"
#include "support/UiTestSupport.h"

using testing_support::TestApp;
using testing_support::uiApp;

namespace {

// The demo screen played by its script: the mouse presses a button, fingers drag the
// slider, scroll the list and hold the stick while another presses fire and jump, the
// keyboard types a name and works the menu.
TEST(UiDemoScene, EveryElementWorksFromMouseFingersAndKeys) {
    TestApp t(uiApp());
    ASSERT_TRUE(t.loadScene("UiDemo")) << testing_support::errorText(t);
    host::InputScript script;
    std::string err;
    ASSERT_TRUE(script.load(POCKET_TEST_FIXTURES "/ui/UiDemo.script", err)) << err;

    float startX = t.path("Ronin")->transform().position().x, highest = -100;
    for (std::uint64_t f = 1; f <= 100; ++f) {
        script.apply(t.app(), f);
        t.step();
        highest = std::max(highest, t.path("Ronin")->transform().position().y);
    }
    auto text = [&](const char* p) { return t.component<host::Text>(p)->text(); };
    EXPECT_EQ(text("Menu/Panel/Counter"), "Pressed <color=#f2c25c>2</color>");
    EXPECT_EQ(text("Menu/Panel/VolumeLabel"), "Volume 77%");
    EXPECT_EQ(text("Menu/Panel/Greeting"), "Hello, <b>Kenji</b>!");
    EXPECT_GT(t.component<host::ScrollContent>("Menu/Board/List")->scroll().y, 20);
    EXPECT_EQ(t.component<demo::TapCounter>("Lantern")->Taps, 1);
    EXPECT_EQ(t.component<demo::StickMover>("Ronin")->Shots, 1);
    EXPECT_GT(t.path("Ronin")->transform().position().x - startX, 0.5f) << "the stick ran it right";
    EXPECT_GT(highest, -1.0f) << "the jump button lifted it";
    EXPECT_EQ(t.component<host::Canvas>("Banner")->sortingOrder(), 10) << "Enter pressed the focused button";
    EXPECT_TRUE(t.errors().empty()) << testing_support::errorText(t);
}

}  // namespace
