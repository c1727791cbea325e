/*
 * Plays presses, finger touches and a suspend into a running app, then checks who received them:
 * an interface element, a world object with a shape, or nobody. Handlers and taps leave text in
 * UiProbe::calls, so a test compares that list with the one it expects, order included. The tests
 * load a scene, run a frame, send input and, where the result depends on it, run more frames
 * before looking. Several also ask the router how many pointers it still holds, which must be zero
 * once the fingers are up or the app is suspended.
 */
#include <gtest/gtest.h>

#include "host/ui/Canvas.h"
#include "host/ui/Stick.h"
#include "support/UiTestSupport.h"

using testing_support::centreOf;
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

// A world object with a shape fills the middle of the screen (the camera shows 10 x 5.6
// units at 128 pixels a unit); a button, a panel and a hidden button sit over parts of it.
const char* kScene = R"({"objects": [
  {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "OrthographicSize": 2.8125}]},
  {"name": "Crate", "components": [{"type": "BoxShape", "Size": [8, 4]}, {"type": "UiProbe"}]},
  {"name": "Bell", "position": [3, 0], "components": [{"type": "CircleShape", "Radius": 0.4, "Trigger": true}, {"type": "UiProbe"}]},
  {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
    {"name": "Go", "components": [{"type": "RectLayout", "Anchor": [0.25, 0.5], "Size": [40, 20]},
      {"type": "Button", "OnClick": [{"object": "Crate", "call": "UiProbe.Hit"}]}]},
    {"name": "Sign", "components": [{"type": "RectLayout", "Anchor": [0.5, 0.5], "Size": [40, 20]}, {"type": "Panel"}]},
    {"name": "Ghost", "active": false, "components": [{"type": "RectLayout", "Anchor": [0.4, 0.5], "Size": [20, 20]},
      {"type": "Button", "OnClick": [{"object": "Crate", "call": "UiProbe.Other"}]}]}
  ]},
  {"name": "Hidden", "components": [{"type": "Canvas", "SortingOrder": -60}], "children": [
    {"name": "Cover", "components": [{"type": "Panel"}]}]}
]})";

// The interface gets the first claim on a press and the world gets what is left. The crate lies
// under the button and the panel too, so a press that leaked through would add "tapped Crate" to
// the list.
TEST(InputRouting, UiTakesItsPressesAndTheRestTapsTheWorld) {
    struct Case {
        const char* name;
        host::Vec2 at;
        Calls expected;
    };
    // On a 1280 x 720 screen the anchors give the points: 0.25 x 1280 = 320 for Go, 0.5 gives 640
    // for Sign and 0.4 gives 512 for Ghost. The bell stands 3 units right of the centre, 3 x 128 =
    // 384 pixels. The crate covers x 128 to 1152 and y 104 to 616, so (20, 20) misses it.
    const Case cases[] = {
        {"a button: its handler, no tap", {320, 360}, {"Hit Crate"}},
        {"a panel: stops there", {640, 360}, {}},
        {"a hidden button and a canvas at -60: the world", {512, 360}, {"tapped Crate"}},
        // Two shapes under the point: both objects, each once.
        {"a trigger over the crate", {640 + 3 * 128, 360}, {"tapped Crate", "tapped Bell"}},
        {"empty sky: nothing", {20, 20}, {}},
    };
    for (const Case& c : cases) {
        TestApp t(withProbe(uiApp()));
        ASSERT_TRUE(t.loadSceneText(kScene));
        t.step();
        click(t, c.at);
        EXPECT_EQ(UiProbe::calls, c.expected) << c.name;
    }
}

TEST(InputRouting, ATapReachesTheWorldInTheFrameOfThePress) {
    TestApp t(withProbe(uiApp()));
    ASSERT_TRUE(t.loadSceneText(kScene));
    t.step();
    t.input().pointerMove({512, 360});
    // The button is never let go here, so the tap in the list can only come from the press itself.
    t.input().pointerDown();
    t.step();
    EXPECT_EQ(UiProbe::calls, (Calls{"tapped Crate"}));
}

TEST(InputRouting, ShowingAnElementLetsItTakePressesAgain) {
    TestApp t(withProbe(uiApp()));
    ASSERT_TRUE(t.loadSceneText(kScene));
    t.step();
    // The point pressed below is the one that taps the crate while Ghost is hidden. Once Ghost is
    // active its handler must be the only entry, with no tap beside it.
    t.path("Ui/Ghost")->setActive(true);
    t.step();
    click(t, {512, 360});
    EXPECT_EQ(UiProbe::calls, (Calls{"Other Crate"}));
}

// One finger holds the stick while another presses fire, and lifting one leaves the other.
TEST(InputRouting, TwoFingersAtOnce) {
    TestApp t(withProbe(uiApp()));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Player", "components": [{"type": "UiProbe"}]},
      {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
        {"name": "Stick", "components": [{"type": "RectLayout", "Anchor": [0, 1], "Pivot": [0, 1], "Size": [40, 40]},
          {"type": "Stick", "Radius": 10}]},
        {"name": "Fire", "components": [{"type": "RectLayout", "Anchor": [1, 1], "Pivot": [1, 1], "Size": [30, 20]},
          {"type": "Button", "ClickOn": "press", "OnClick": [{"object": "Player", "call": "UiProbe.Hit"}]}]}]}]})"));
    t.step();
    auto* stick = t.component<host::Stick>("Hud/Stick");
    host::Vec2 s = centreOf(t, "Hud/Stick"), fire = centreOf(t, "Hud/Fire");

    fingerDown(t, 1, s);
    fingerMove(t, 1, {s.x + 40, s.y});  // full right: radius 10 units = 40 pixels
    // The offset equals the full radius, so the value is 40 / 40 = 1.
    EXPECT_FLOAT_EQ(stick->stickValue(), 1);

    fingerDown(t, 2, fire);
    // With ClickOn set to "press" the handler has run already, while finger 2 is still down.
    EXPECT_EQ(UiProbe::calls, (Calls{"Hit Player"}));
    EXPECT_FLOAT_EQ(stick->stickValue(), 1);
    // Lifting and pressing again with the same finger id must count as a new press, and must not
    // disturb the stick held by finger 1.
    fingerUp(t, 2, fire);
    fingerDown(t, 2, fire);
    EXPECT_EQ(UiProbe::calls.size(), 2u);
    EXPECT_FLOAT_EQ(stick->stickValue(), 1);

    // Finger 2 is still on the button while finger 1 lifts, so the stick has to follow its own
    // finger and not wait for the last one.
    fingerUp(t, 1, {s.x + 40, s.y});
    EXPECT_FLOAT_EQ(stick->stickValue(), 0);
    fingerUp(t, 2, fire);
    EXPECT_EQ(routerOf(t).heldPointers(), 0u);
}

// What the game's frame hooks see of the primary pointer.
struct PointerWatch : host::Behaviour {
    // Static, so the test can read it without holding the component. It outlives a test for the
    // same reason and has to be cleared before use.
    static inline std::vector<std::string> seen;
    void update() override {
        if (input().pointerPressed()) seen.push_back("pressed");
        if (input().pointerReleased()) seen.push_back("released");
    }
};

TEST(InputRouting, FingersDriveThePrimaryPointerTheGamePolls) {
    PointerWatch::seen.clear();
    TestApp t(withProbe(uiApp()));
    ASSERT_TRUE(t.loadSceneText(kScene));
    t.path("Ui")->add<PointerWatch>();
    t.step();
    // Finger 77 lands first and drives the primary pointer. Finger 78 must neither move that
    // pointer to (20, 20) nor add a second "pressed".
    routerOf(t).touchDown(77, {512, 360});
    routerOf(t).touchDown(78, {20, 20});
    t.step();
    EXPECT_EQ(PointerWatch::seen, (Calls{"pressed"}));
    EXPECT_TRUE(t.input().pointerHeld());
    EXPECT_EQ(t.input().pointer(), (host::Vec2{512, 360}));
    // The finger's tap is not made again from the primary pointer it drives.
    EXPECT_EQ(UiProbe::calls, (Calls{"tapped Crate"}));

    // Finger 78 is still down, yet the primary pointer is released: the remaining finger does not
    // take it over.
    routerOf(t).touchUp(77, {512, 360});
    t.step();
    EXPECT_EQ(PointerWatch::seen, (Calls{"pressed", "released"}));
    EXPECT_FALSE(t.input().pointerHeld());
    routerOf(t).touchUp(78, {20, 20});
    t.step();
    EXPECT_EQ(routerOf(t).heldPointers(), 0u);
}

// Going to the background takes every press back: nothing is clicked on the way.
TEST(InputRouting, SuspendReleasesWithoutClicking) {
    TestApp t(withProbe(uiApp()));
    ASSERT_TRUE(t.loadSceneText(kScene));
    t.step();
    // This is the middle of Go, where a completed click would record "Hit Crate".
    t.input().pointerMove({320, 360});
    t.input().pointerDown();
    t.step();
    t.app().suspend();
    // The frames after the suspend give a late click the chance to show up, so the empty list
    // covers them as well.
    t.step();
    t.step();
    EXPECT_TRUE(UiProbe::calls.empty());
    EXPECT_EQ(routerOf(t).heldPointers(), 0u);
}

}  // namespace
