/*
 * Drives on-screen controls from the keyboard: a stick by its run keys and buttons by the keys
 * mapped to them. Key events are sent between frames and take effect in the next step, so the
 * tests run a frame after a change before they read the stick or count the pokes in the log.
 * Button handlers poke a Recorder object, and the number of "target poke" entries is the number of
 * presses that got through.
 */
#include <gtest/gtest.h>

#include "host/ui/Stick.h"
#include "host/ui/TextInput.h"
#include "support/TestApp.h"
#include "support/TestBehaviours.h"
#include "support/UiTestSupport.h"

using testing_support::TestApp;

TEST(KeyboardStick, RunKeysWorkTheStickFullyOverOrAtRest) {
    TestApp::Options o;
    o.services = true;
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Hud", "components": [{"type": "Canvas"}], "children": [
      {"name": "Stick", "components": [{"type": "RectLayout", "Anchor": [0, 1], "Pivot": [0, 1], "Size": [40, 40]}, {"type": "Stick"}]},
      {"name": "Name", "components": [{"type": "RectLayout", "Anchor": [1, 0], "Pivot": [1, 0], "Size": [80, 16]}, {"type": "TextInput"}]}]}]})"))
        << testing::PrintToString(t.errors());
    t.step();
    auto* stick = t.component<host::Stick>("Hud/Stick");
    // One key change and the stick value expected a frame later. A null key means that nothing
    // goes down, or nothing comes up, in that step.
    struct Step {
        const char* down;
        const char* up;
        float value;
    };
    // The steps build on each other, because a key stays down until its own up step. "d" gives 1,
    // adding "a" cancels it to 0, letting "d" go leaves "a" alone at -1, and letting "a" go gives
    // 0. The arrow keys then do the same one at a time.
    for (Step s : {Step{"d", nullptr, 1}, Step{"a", nullptr, 0}, Step{nullptr, "d", -1}, Step{nullptr, "a", 0},
                   Step{"right", nullptr, 1}, Step{nullptr, "right", 0}, Step{"left", nullptr, -1}, Step{nullptr, "left", 0}}) {
        if (s.down) t.input().keyDown(s.down);
        if (s.up) t.input().keyUp(s.up);
        t.step();
        EXPECT_EQ(stick->stickValue(), s.value) << (s.down ? s.down : "") << (s.up ? s.up : "");
    }
    // While a text field has the keyboard, typing a "d" runs nobody.
    t.component<host::TextInput>("Hud/Name")->focus();
    // All keys were up after the loop, so without the focused field this press would move the
    // stick to 1 as it did in the first step.
    t.input().keyDown("d");
    t.step();
    EXPECT_EQ(stick->stickValue(), 0);
}

// Two buttons share the space key, but one of them is inactive. The single poke at the end
// therefore shows both that holding does not repeat and that a hidden button ignores its key.
TEST(KeyboardButtons, AMappedKeyPressesItsButtonOncePerPress) {
    TestApp::Options o;
    o.services = true;
    o.registerClasses = testing_support::registerTestClasses;
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Target", "components": [{"type": "Recorder", "Name": "target", "Physics": false}]},
      {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Fire", "components": [{"type": "RectLayout", "Size": [30, 20]},
          {"type": "Button", "Key": "space", "OnClick": [{"object": "Target", "call": "Recorder.Poke"}]}]},
        {"name": "Off", "active": false, "components": [{"type": "RectLayout", "Size": [30, 20]},
          {"type": "Button", "Key": "space", "OnClick": [{"object": "Target", "call": "Recorder.Poke"}]}]}]}]})"))
        << testing::PrintToString(t.errors());
    t.step();
    t.input().keyDown("space");
    t.step(3);  // held: still one press
    t.input().keyUp("space");
    t.step();
    EXPECT_EQ(t.log().count("target poke"), 1u);
}

// `Keys` adds keys to `Key`; Enter on a focused button whose keys hold Enter presses it
// once, not once for the focus and again for the key.
TEST(KeyboardButtons, EachOfAButtonsKeysPressesItAndAFocusedOneOnlyOnce) {
    TestApp::Options o;
    o.services = true;
    o.registerClasses = testing_support::registerTestClasses;
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Target", "components": [{"type": "Recorder", "Name": "target", "Physics": false}]},
      {"name": "Screen", "components": [{"type": "Canvas"}], "children": [
        {"name": "Chest", "components": [{"type": "RectLayout", "Size": [30, 20]},
          {"type": "Button", "Key": "space", "Keys": ["return", "keypad enter"],
           "OnClick": [{"object": "Target", "call": "Recorder.Poke"}]}]}]}]})"))
        << testing::PrintToString(t.errors());
    t.step();
    // A frame runs after the press and another after the release, so the next tap of the same key
    // is seen as a new press.
    auto tap = [&](const char* key) {
        t.input().keyDown(key);
        t.step();
        t.input().keyUp(key);
        t.step();
    };
    struct Case {
        const char* key;
        // The running total since the scene was loaded, not the count for this key alone.
        std::size_t pokes;
    };
    // "x" is not among the button's keys, so the total stays at 3.
    for (Case c : {Case{"space", 1}, Case{"return", 2}, Case{"keypad enter", 3}, Case{"x", 3}}) {
        tap(c.key);
        EXPECT_EQ(t.log().count("target poke"), c.pokes) << c.key;
    }
    tap("down");  // the focus on it
    // Without a focus the next Enter would reach the button by its key list only, and the double
    // press would go untested.
    ASSERT_NE(testing_support::uiOf(t).focus(), nullptr);
    tap("return");
    // One more than the 3 from the loop; a press for the focus and another for the key would make
    // 5.
    EXPECT_EQ(t.log().count("target poke"), 4u);
}
