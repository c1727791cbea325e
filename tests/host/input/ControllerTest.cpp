/*
 * Feeds hand-made SDL controller events and named key presses to a running app and checks what
 * they do to the on-screen stick, buttons, slider and menu focus. Controller events go straight to
 * SdlInputEvents::handle, so no real controller is needed, and their effect is checked after the
 * app has stepped a frame. Button clicks end up in UiProbe::calls, a list shared by the probes, as
 * the called method followed by the name of the object. The later fixtures build on the first one
 * and load their own scene over its scene.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "host/input/detail/SdlInputEvents.h"
#include "host/ui/Slider.h"
#include "host/ui/Stick.h"
#include "support/UiTestSupport.h"

using testing_support::routerOf;
using testing_support::TestApp;
using testing_support::uiApp;
using testing_support::uiOf;
using testing_support::UiProbe;
using testing_support::withProbe;
using Calls = std::vector<std::string>;

namespace {

// A level's controls (stick, jump on A, fire on X, pause on Start) and a menu of two
// buttons and a slider, one above the other.
const char* kScene = R"({"objects": [
  {"name": "Game", "components": [{"type": "UiProbe"}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Stick", "components": [{"type": "RectLayout", "Anchor": [0.1, 0.9], "Size": [40, 40]}, {"type": "Stick"}]},
    {"name": "Jump", "components": [{"type": "RectLayout", "Anchor": [0.9, 0.9], "Size": [30, 20]},
      {"type": "Button", "ControllerButton": "a", "Navigable": false, "ClickOn": "press", "OnClick": [{"object": "Game", "call": "UiProbe.Hit"}]}]},
    {"name": "Fire", "components": [{"type": "RectLayout", "Anchor": [0.8, 0.9], "Size": [30, 20]},
      {"type": "Button", "ControllerButton": "x", "Navigable": false, "ClickOn": "press", "OnClick": [{"object": "Game", "call": "UiProbe.Other"}]}]}]},
  {"name": "Menu", "active": false, "components": [{"type": "Canvas", "SortingOrder": 5}], "children": [
    {"name": "Resume", "components": [{"type": "RectLayout", "Anchor": [0.5, 0.3], "Size": [60, 20]},
      {"type": "Button", "OnClick": [{"object": "Game", "call": "UiProbe.Hit"}]}]},
    {"name": "Quit", "components": [{"type": "RectLayout", "Anchor": [0.5, 0.5], "Size": [60, 20]},
      {"type": "Button", "OnClick": [{"object": "Game", "call": "UiProbe.Other"}]}]},
    {"name": "Volume", "components": [{"type": "RectLayout", "Anchor": [0.5, 0.7], "Size": [60, 10]}, {"type": "Slider", "Value": 0.5}]}]}
]})";

// Loads kScene and steps one frame before it looks up the event handler and the stick. The helpers
// use controller 3 unless told otherwise; the number is just the id carried in the events, so a
// second controller is simply another number.
struct ControllerTest : testing::Test {
    ControllerTest() : t(withProbe(uiApp())) {
        EXPECT_TRUE(t.loadSceneText(kScene));
        t.step();
        events = t.app().service<host::SdlInputEvents>();
        stick = t.component<host::Stick>("Hud/Stick");
    }
    // Does not step the app, unlike axis(): the caller must step before checking anything, and can
    // hold a button down over several frames by sending the release later.
    void button(SDL_GameControllerButton b, bool down, int pad = 3) {
        SDL_Event e{};
        e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
        e.cbutton.which = pad;
        e.cbutton.button = static_cast<Uint8>(b);
        EXPECT_TRUE(events->handle(e));
    }
    // The press and the release each get a frame of their own, so a button has done its work when
    // this returns, whether it acts on the press, as Jump and Fire do with ClickOn, or on the
    // release.
    void tapButton(SDL_GameControllerButton b, int pad = 3) {
        button(b, true, pad);
        t.step();
        button(b, false, pad);
        t.step();
    }
    // Sends the raw SDL value, -32768 to 32767, and steps one frame. The axis keeps that value
    // afterwards, since SDL reports changes only: a test that wants the stick centred has to send
    // 0 itself.
    void axis(SDL_GameControllerAxis a, Sint16 v, int pad = 3) {
        SDL_Event e{};
        e.type = SDL_CONTROLLERAXISMOTION;
        e.caxis.which = pad;
        e.caxis.axis = static_cast<Uint8>(a);
        e.caxis.value = v;
        EXPECT_TRUE(events->handle(e));
        t.step();
    }
    TestApp t;
    // Both pointers lead into the app that t holds and own nothing. The stick is the one of kScene
    // and is not looked up again when a derived fixture loads another scene.
    host::SdlInputEvents* events = nullptr;
    host::Stick* stick = nullptr;
};

TEST_F(ControllerTest, ButtonsPressTheOnScreenButtonsTheDataMapsThemTo) {
    tapButton(SDL_CONTROLLER_BUTTON_A);
    tapButton(SDL_CONTROLLER_BUTTON_X);
    tapButton(SDL_CONTROLLER_BUTTON_Y);  // mapped to nothing here
    EXPECT_EQ(UiProbe::calls, (Calls{"Hit Game", "Other Game"}));
    // A hidden button is not pressed.
    t.path("Hud/Jump")->setActive(false);
    tapButton(SDL_CONTROLLER_BUTTON_A);
    // Still 2 because the list was not cleared: these are the two calls from before Jump was
    // hidden.
    EXPECT_EQ(UiProbe::calls.size(), 2u);
}

TEST_F(ControllerTest, LeftStickAndDpadDriveTheStick) {
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_FLOAT_EQ(stick->stickValue(), 1);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -16384);  // -0.5: past the 0.2 dead zone, (0.5 - 0.2) / 0.8
    EXPECT_NEAR(stick->stickValue(), -0.375f, 1e-3f);
    // 3000 / 32767 is about 0.09, inside the 0.2 dead zone, so the stick reads exactly 0 and not a
    // small drift.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);  // resting wobble
    EXPECT_FLOAT_EQ(stick->stickValue(), 0);
    // The left stick still reports its 3000 here, so this also shows that a stick at rest does not
    // hold back the d-pad, which has no middle values and gives the full 1.
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    t.step();
    EXPECT_FLOAT_EQ(stick->stickValue(), 1);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    t.step();
    EXPECT_FLOAT_EQ(stick->stickValue(), 0);
    button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    t.step();
    EXPECT_FLOAT_EQ(stick->stickValue(), -1);
}

TEST_F(ControllerTest, PullingOutAControllerLetsTheStickGoAndASecondOneWorks) {
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767, 3);
    // Values have to be kept per controller: with one shared value, this 0 would wipe out the full
    // push of controller 3.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 0, 8);  // an idle second controller changes nothing
    EXPECT_FLOAT_EQ(stick->stickValue(), 1);
    // Controller 3 goes without ever sending a 0 for its axis, so the handler has to forget the
    // held value on removal, or the stick would stay at 1 for good.
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = 3;
    EXPECT_TRUE(events->handle(e));
    t.step();
    EXPECT_FLOAT_EQ(stick->stickValue(), 0);
    axis(SDL_CONTROLLER_AXIS_LEFTX, -32767, 8);
    EXPECT_FLOAT_EQ(stick->stickValue(), -1);
}

TEST_F(ControllerTest, TheDpadAndAWorkTheMenu) {
    t.path("Menu")->setActive(true);
    t.step();
    // The menu comes up with its first button focused.
    EXPECT_EQ(uiOf(t).focus(), t.path("Menu/Resume")->get<host::Element>());
    // Anchors grow downwards: Resume sits at 0.3, Quit at 0.5 and Volume at 0.7, so one press down
    // leads from Resume to Quit. The HUD's buttons are not Navigable and take no part in this.
    tapButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(uiOf(t).focus(), t.path("Menu/Quit")->get<host::Element>());
    tapButton(SDL_CONTROLLER_BUTTON_A);
    // Jump is mapped to A as well and would have added "Hit Game" to the list.
    EXPECT_EQ(UiProbe::calls, (Calls{"Other Game"})) << "A presses the focused button, not jump";
    // Leads on from Quit to the slider, where left and right change the value instead of moving
    // the focus; one press right takes it from 0.5 to 0.6.
    tapButton(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    tapButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);  // on a slider: right moves it
    EXPECT_NEAR(t.component<host::Slider>("Menu/Volume")->value(), 0.6f, 1e-5f);
    tapButton(SDL_CONTROLLER_BUTTON_DPAD_UP);
    tapButton(SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(uiOf(t).focus(), t.path("Menu/Resume")->get<host::Element>());
    tapButton(SDL_CONTROLLER_BUTTON_DPAD_UP);  // nothing above: stays
    EXPECT_EQ(uiOf(t).focus(), t.path("Menu/Resume")->get<host::Element>());
}

TEST_F(ControllerTest, TheLeftStickStepsThroughTheMenuOncePerPush) {
    t.path("Menu")->setActive(true);
    t.step();
    EXPECT_EQ(uiOf(t).focus(), t.path("Menu/Resume")->get<host::Element>());
    // SDL's vertical axis is positive downwards. A push counts when the stick leaves the middle,
    // so the change from 32000 to 32767 belongs to the same push.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32000);  // a push: one step down
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // still pushed: no further step
    EXPECT_EQ(uiOf(t).focus(), t.path("Menu/Quit")->get<host::Element>());
    // Going back to the middle ends the push; without it the next 32000 would not count as a new
    // one.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32000);
    EXPECT_NE(uiOf(t).focus(), t.path("Menu/Quit")->get<host::Element>()) << "pushed again: the next one";
}

TEST_F(ControllerTest, ArrowsAndEnterWorkTheMenuToo) {
    t.path("Menu")->setActive(true);
    t.step();
    // Down moves the focus from Resume to Quit and return presses Quit, hence "Other Game"; had
    // the focus not moved, Resume would have given "Hit Game".
    for (const char* k : {"down", "return"}) {  // the menu came up on its first button
        t.input().keyDown(k);
        t.step();
        t.input().keyUp(k);
        t.step();
    }
    EXPECT_EQ(UiProbe::calls, (Calls{"Other Game"}));
    // A click hides the keyboard focus again.
    testing_support::click(t, {5, 5});
    EXPECT_EQ(uiOf(t).focus(), nullptr);
}

}  // namespace

namespace {

// A pause menu over a level's HUD: both map Escape and Start (the HUD's to pause, the
// menu's to resume), the HUD also fires on Space and X, and a banner in front of the menu
// closes on Q.
const char* kPausedScene = R"({"objects": [
  {"name": "Pause", "components": [{"type": "UiProbe"}]},
  {"name": "Fire", "components": [{"type": "UiProbe"}]},
  {"name": "Resume", "components": [{"type": "UiProbe"}]},
  {"name": "Banner", "components": [{"type": "UiProbe"}]},
  {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
    {"name": "Pause", "components": [{"type": "RectLayout", "Anchor": [0.9, 0.1], "Size": [20, 20]},
      {"type": "Button", "Key": "escape", "ControllerButton": "start", "Navigable": false, "OnClick": [{"object": "Pause", "call": "UiProbe.Hit"}]}]},
    {"name": "Fire", "components": [{"type": "RectLayout", "Anchor": [0.9, 0.9], "Size": [20, 20]},
      {"type": "Button", "Key": "space", "ControllerButton": "x", "Navigable": false, "ClickOn": "press", "OnClick": [{"object": "Fire", "call": "UiProbe.Hit"}]}]}]},
  {"name": "Menu", "active": false, "components": [{"type": "Canvas", "SortingOrder": 5}], "children": [
    {"name": "Resume", "components": [{"type": "RectLayout", "Size": [60, 20]},
      {"type": "Button", "Key": "escape", "ControllerButton": "start", "OnClick": [{"object": "Resume", "call": "UiProbe.Hit"}]}]}]},
  {"name": "Banner", "components": [{"type": "Canvas", "SortingOrder": 9}], "children": [
    {"name": "Close", "components": [{"type": "RectLayout", "Anchor": [0.1, 0.1], "Size": [20, 20]},
      {"type": "Button", "Key": "q", "Navigable": false, "OnClick": [{"object": "Banner", "call": "UiProbe.Hit"}]}]}]}
]})";

// Replaces the controls of the base fixture with kPausedScene, where every button calls Hit but on
// a probe object of its own, so the name in the list tells which button was pressed.
struct KeysBehindAMenu : ControllerTest {
    KeysBehindAMenu() {
        EXPECT_TRUE(t.loadSceneText(kPausedScene)) << testing::PrintToString(t.errors());
        t.step();
    }
};

// Without the rule both Escape buttons would be pressed in one frame, and what the game
// ends up in would hang on the order the objects were made in.
TEST_F(KeysBehindAMenu, OnlyTheMenuAndTheCanvasesInFrontOfItHearKeys) {
    // Fills the pad field of the keyboard cases and is never sent, because a case with a key takes
    // the keyboard branch.
    constexpr int kNoPad = -1;
    // A case uses either key or pad: a null key means that the controller button in pad is tapped.
    struct Case {
        bool menuShown;
        const char* key;
        int pad;
        Calls calls;
    };
    // Escape and Start change hands with the menu: "Hit Pause" while it is hidden, "Hit Resume"
    // while it is shown, and never both. Space and X have no button in the menu and fall silent
    // instead of reaching the HUD behind it. Q works either way, since the banner's sorting order
    // of 9 puts it in front of the menu's 5.
    const Case cases[] = {
        {false, "escape", kNoPad, {"Hit Pause"}},
        {false, nullptr, SDL_CONTROLLER_BUTTON_START, {"Hit Pause"}},
        {false, "space", kNoPad, {"Hit Fire"}},
        {false, "q", kNoPad, {"Hit Banner"}},
        {true, "escape", kNoPad, {"Hit Resume"}},
        {true, nullptr, SDL_CONTROLLER_BUTTON_START, {"Hit Resume"}},
        {true, "space", kNoPad, {}},
        {true, nullptr, SDL_CONTROLLER_BUTTON_X, {}},
        {true, "q", kNoPad, {"Hit Banner"}},
    };
    for (const Case& c : cases) {
        // All cases share one app, so each sets the menu for itself. The frame after it lets the
        // change take effect before the input comes, and the list is cleared last so that it holds
        // the calls of this case alone.
        t.path("Menu")->setActive(c.menuShown);
        t.step();
        UiProbe::calls.clear();
        if (c.key) {
            t.input().keyDown(c.key);
            t.step();
            t.input().keyUp(c.key);
            t.step();
        } else {
            tapButton(static_cast<SDL_GameControllerButton>(c.pad));
        }
        EXPECT_EQ(UiProbe::calls, c.calls) << (c.key ? c.key : "pad") << " with the menu " << (c.menuShown ? "shown" : "hidden");
    }
}

}  // namespace

namespace {

// A screen whose choices are not buttons of a menu (the shop's items): the d-pad and the
// stick's pushes reach hidden buttons mapped to the directions, but only while no menu
// is shown to move the focus in.
const char* kPickerScene = R"({"objects": [
  {"name": "Left", "components": [{"type": "UiProbe"}]},
  {"name": "Right", "components": [{"type": "UiProbe"}]},
  {"name": "Down", "components": [{"type": "UiProbe"}]},
  {"name": "Picker", "components": [{"type": "Canvas"}], "children": [
    {"name": "Left", "components": [{"type": "RectLayout", "Size": [0, 0]},
      {"type": "Button", "ControllerButton": "dpleft", "Navigable": false, "OnClick": [{"object": "Left", "call": "UiProbe.Hit"}]}]},
    {"name": "Right", "components": [{"type": "RectLayout", "Size": [0, 0]},
      {"type": "Button", "ControllerButton": "dpright", "Navigable": false, "OnClick": [{"object": "Right", "call": "UiProbe.Hit"}]}]},
    {"name": "Down", "components": [{"type": "RectLayout", "Size": [0, 0]},
      {"type": "Button", "ControllerButton": "dpdown", "Navigable": false, "OnClick": [{"object": "Down", "call": "UiProbe.Hit"}]}]}]},
  {"name": "Menu", "active": false, "components": [{"type": "Canvas", "SortingOrder": 5}], "children": [
    {"name": "Close", "components": [{"type": "RectLayout", "Size": [60, 20]}, {"type": "Button"}]}]}
]})";

// Loads kPickerScene, whose picker buttons have a size of 0 by 0: nothing could click them on the
// screen, and only their controller mapping reaches them.
struct DpadWithoutAMenu : ControllerTest {
    DpadWithoutAMenu() {
        EXPECT_TRUE(t.loadSceneText(kPickerScene)) << testing::PrintToString(t.errors());
        t.step();
        UiProbe::calls.clear();
    }
};

TEST_F(DpadWithoutAMenu, TheDpadAndTheStickPressTheButtonsMappedToTheirDirections) {
    tapButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    tapButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    tapButton(SDL_CONTROLLER_BUTTON_DPAD_UP);  // mapped to nothing: nothing happens
    // A push of the stick downwards counts as a press of dpdown, which is where "Hit Down" comes
    // from.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32000);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // still pushed: once
    // Also needed for the second half: the stick is pushed again there, and only a fresh push
    // shows that it is the menu which keeps the picker from hearing it.
    axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
    EXPECT_EQ(UiProbe::calls, (Calls{"Hit Right", "Hit Left", "Hit Down"}));

    // A menu shown: the d-pad moves its focus and the picker hears nothing.
    t.path("Menu")->setActive(true);
    t.step();
    UiProbe::calls.clear();
    // Both inputs would press a picker button if the menu were hidden. Close is the menu's only
    // button, so the focus has nowhere to go and stays on it.
    tapButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    axis(SDL_CONTROLLER_AXIS_LEFTY, 32000);
    EXPECT_TRUE(UiProbe::calls.empty()) << testing::PrintToString(UiProbe::calls);
    EXPECT_EQ(uiOf(t).focus(), t.path("Menu/Close")->get<host::Element>());
}

}  // namespace
