/*
 * Drives buttons through simulated clicks, fingers and script calls, and checks which handlers
 * run, how often and in what order. Scenes are built from JSON text, and a probe component named
 * in a button's OnClick list writes each call into one static list that the tests read. Later
 * tests add audio to check the press sound, and the last one examines drawn pixels. Because the
 * list is shared by all apps, each test counts on it being empty when it begins.
 */
#include <gtest/gtest.h>

#include "host/audio/Audio.h"
#include "host/audio/SoundSource.h"
#include "host/core/Controls.h"
#include "host/draw/DrawSetup.h"
#include "host/input/InputSetup.h"
#include "host/ui/Button.h"
#include "host/ui/Ui.h"
#include "support/DrawTestKit.h"
#include "support/UiTestSupport.h"

using testing_support::centreOf;
using testing_support::screenOf;
using testing_support::click;
using testing_support::fingerDown;
using testing_support::fingerMove;
using testing_support::fingerUp;
using testing_support::TestApp;
using testing_support::uiApp;
using testing_support::UiProbe;
using testing_support::withProbe;
using Calls = std::vector<std::string>;

namespace {

// Builds a menu with one button, Play, whose two handlers sit on different objects so that their
// order can be seen. The extra text goes straight after the OnClick list, inside the button's
// braces, so it must begin with a comma.
std::string scene(const char* clickOn = "release", const char* extra = "") {
    return std::string(R"({"objects": [
      {"name": "Menu", "components": [{"type": "UiProbe"}]},
      {"name": "Other", "components": [{"type": "UiProbe"}]},
      {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
        {"name": "Play", "components": [{"type": "RectLayout", "Size": [60, 20]},
          {"type": "Button", "ClickOn": ")") + clickOn + R"(", "OnClick": [
            {"object": "Menu", "call": "UiProbe.Hit"}, {"object": "Other", "call": "UiProbe.Other"}])" + extra +
           R"(}]}]}]})";
}

// A press is a click, the press of a finger and the press of a script or controller
// alike: every handler of the list once, in order.
TEST(Button, EachPressCallsEachHandlerOnce) {
    TestApp t(withProbe(uiApp()));
    ASSERT_TRUE(t.loadSceneText(scene()));
    t.step();
    // Each press adds two calls, one per handler, so the list grows to 2 with the click, 4 with
    // the finger and 6 with the script's press.
    host::Vec2 c = centreOf(t, "Ui/Play");
    click(t, c);
    EXPECT_EQ(UiProbe::calls, (Calls{"Hit Menu", "Other Other"}));
    fingerDown(t, 1, c);
    EXPECT_EQ(UiProbe::calls.size(), 2u) << "a menu button clicks when the finger lifts";
    fingerUp(t, 1, c);
    EXPECT_EQ(UiProbe::calls.size(), 4u);
    // Goes through the general Pressable interface, not Button, as a caller would that knows only
    // that the object can be pressed.
    t.path("Ui/Play")->get<host::Pressable>()->press();
    EXPECT_EQ(UiProbe::calls.size(), 6u);
    // Ten more frames show that no press is repeated or delivered late.
    t.step(10);
    EXPECT_EQ(UiProbe::calls.size(), 6u);
}

TEST(Button, PressesThatDoNotCount) {
    struct Case {
        const char* name;
        void (*act)(TestApp&, host::Vec2);
    };
    const Case cases[] = {
        {"slid off before lifting", [](TestApp& t, host::Vec2 c) {
             fingerDown(t, 1, c);
             // Far enough to leave the button: at 4 screen pixels to an art pixel, its width of 60
             // reaches only 120 pixels from the centre.
             fingerMove(t, 1, {c.x + 300, c.y});
             fingerUp(t, 1, {c.x + 300, c.y});
         }},
        {"not interactable", [](TestApp& t, host::Vec2 c) {
             // Both ways in are tried, the click and the direct press(), since a script could
             // otherwise get past a disabled button.
             t.component<host::Button>("Ui/Play")->setInteractable(false);
             click(t, c);
             t.component<host::Button>("Ui/Play")->press();
         }},
        {"hidden", [](TestApp& t, host::Vec2 c) {
             t.path("Ui/Play")->setActive(false);
             click(t, c);
             t.component<host::Button>("Ui/Play")->press();
         }},
        {"made inactive while held", [](TestApp& t, host::Vec2 c) {
             fingerDown(t, 1, c);
             t.path("Ui")->setActive(false);
             // A frame runs while the parent is inactive, so the button can notice and drop the
             // held press. The finger then lifts over a button that is active again, and this must
             // not count.
             t.step();
             t.path("Ui")->setActive(true);
             fingerUp(t, 1, c);
         }},
        {"a second finger down and up while the first still holds", [](TestApp& t, host::Vec2 c) {
             // The first finger owns the press and does not lift in this case, so the second one's
             // lift must not click for it.
             fingerDown(t, 1, c);
             fingerDown(t, 2, c);
             fingerUp(t, 2, c);
         }},
    };
    for (const Case& k : cases) {
        // A new app for each case, because the cases switch objects off or leave fingers down.
        TestApp t(withProbe(uiApp()));
        ASSERT_TRUE(t.loadSceneText(scene()));
        t.step();
        k.act(t, centreOf(t, "Ui/Play"));
        EXPECT_TRUE(UiProbe::calls.empty()) << k.name;
    }
}

TEST(Button, TwoFingersOnOneButtonAreOnePress) {
    TestApp t(withProbe(uiApp()));
    ASSERT_TRUE(t.loadSceneText(scene()));
    t.step();
    host::Vec2 c = centreOf(t, "Ui/Play");
    fingerDown(t, 1, c);
    fingerDown(t, 2, c);
    fingerUp(t, 1, c);
    fingerUp(t, 2, c);
    // One pair of calls for both fingers together. The test does not say which of the two lifts
    // makes the click.
    EXPECT_EQ(UiProbe::calls, (Calls{"Hit Menu", "Other Other"}));
}

TEST(Button, PressButtonsCallAsTheFingerGoesDown) {
    TestApp t(withProbe(uiApp()));
    ASSERT_TRUE(t.loadSceneText(scene("press")));
    t.step();
    host::Vec2 c = centreOf(t, "Ui/Play");
    fingerDown(t, 1, c);
    EXPECT_EQ(UiProbe::calls.size(), 2u);
    // Frames pass while the finger stays down; neither they nor the lift may call the handlers
    // again.
    t.step(5);
    fingerUp(t, 1, c);
    EXPECT_EQ(UiProbe::calls.size(), 2u) << "holding is still one press";
}

// A handler that removes the button (a menu that closes itself) ends the list there.
TEST(Button, AHandlerMayRemoveItsButton) {
    TestApp t(withProbe(uiApp()));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Ui", "components": [{"type": "Canvas"}, {"type": "UiProbe"}], "children": [
        {"name": "Close", "components": [{"type": "Button", "OnClick": [{"object": "Ui", "call": "UiProbe.Remove"}]}]}]}]})"));
    t.step();
    bool listened = false;
    // Added from code, beside the handler in the scene's data. The flag shows that it is still
    // called although that handler has just removed the object the button belongs to.
    t.component<host::Button>("Ui/Close")->addClickListener([&] { listened = true; });
    click(t, {640, 360});
    // Gives the removal a frame to complete before the path is looked up.
    t.step();
    EXPECT_EQ(UiProbe::calls, (Calls{"Remove"}));
    EXPECT_EQ(t.path("Ui"), nullptr);
    EXPECT_TRUE(t.errors().empty());
    EXPECT_TRUE(listened) << "listeners hear the press after the data's handlers";
}

TEST(Button, DataErrorsNameTheHandler) {
    struct Case {
        const char* onClick;
        const char* message;
    };
    // Four different mistakes: an object that does not exist, a handler its class does not have, a
    // call without the class name before the dot, and a single string where a list belongs.
    for (auto c : {Case{R"([{"object": "Nope", "call": "UiProbe.Hit"}])", "Nope"},
                   Case{R"([{"object": "Menu", "call": "UiProbe.Missing"}])", "no handler 'Missing'"},
                   Case{R"([{"object": "Menu", "call": "Hit"}])", "Class.Handler"},
                   Case{R"("Menu")", "expected a list"}}) {
        TestApp t(withProbe(uiApp()));
        std::string json = std::string(R"({"objects": [{"name": "Menu", "components": [{"type": "UiProbe"}]},
          {"name": "B", "components": [{"type": "Button", "OnClick": )") + c.onClick + "}]}]}";
        // A bad handler makes the whole load fail, so the mistake shows up at once and not at the
        // first press.
        EXPECT_FALSE(t.loadSceneText(json)) << c.onClick;
        std::string errors;
        // The errors are joined because the test does not care which line holds the text, only
        // that the cause and the field OnClick are both named.
        for (const auto& e : t.errors()) errors += e + "\n";
        EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        EXPECT_NE(errors.find("OnClick"), std::string::npos) << errors;
    }
}

}  // namespace

namespace {

// An interface with sound: the game's own clips, and the press sound `sound`.
TestApp::Options soundedUi(std::string sound) {
    TestApp::Options o = withProbe({});
    // Sets up the app's services itself, as the press sound has to be given to installUi. The name
    // is captured by value because the setup runs after this function has returned.
    o.setup = [sound](host::App& app) {
        host::installDrawing(app, {});
        app.addService<host::Audio>(app);
        host::UiOptions u;
        u.pressSound = sound;
        host::installUi(app, u);
        host::installInput(app, nullptr);
    };
    return o;
}

// The buttons are 60 wide and their offsets lie 80 apart, which leaves a gap of 20, so a click on
// the centre of one cannot reach the other. They differ only in place and in Jump being silent.
const char* kTwoButtons = R"({"objects": [
  {"name": "Menu", "components": [{"type": "UiProbe"}]},
  {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
    {"name": "Play", "components": [{"type": "RectLayout", "Offset": [-40, 0], "Size": [60, 20]},
      {"type": "Button", "OnClick": [{"object": "Menu", "call": "UiProbe.Hit"}]}]},
    {"name": "Jump", "components": [{"type": "RectLayout", "Offset": [40, 0], "Size": [60, 20]},
      {"type": "Button", "Silent": true, "OnClick": [{"object": "Menu", "call": "UiProbe.Hit"}]}]}]}]})";

// Looks the object up afresh on each call and gives null when there is none, so a test can ask
// before any sound was played and again after a scene change.
host::SoundSource* pressSound(TestApp& t) {
    host::Object* o = t.app().find("Interface sounds");
    return o ? o->get<host::SoundSource>() : nullptr;
}

}  // namespace

// Every press of a menu button is heard, by mouse, finger or key alike, and a press that
// loads another scene still sounds there; a silent button (jump, fire) makes its own sound.
TEST(Button, APressIsHeardUnlessTheButtonIsSilent) {
    TestApp t(soundedUi("sounds/click"));
    ASSERT_TRUE(t.loadSceneText(kTwoButtons));
    t.step();
    // The silent button goes first: after a click on Play, a sound still running would hide
    // whether Jump had made one.
    click(t, centreOf(t, "Ui/Jump"));
    EXPECT_EQ(UiProbe::calls.size(), 1u);
    // Passes both when no sound object exists yet and when one exists but is not playing.
    EXPECT_FALSE(pressSound(t) && pressSound(t)->isPlaying());
    click(t, centreOf(t, "Ui/Play"));
    ASSERT_TRUE(pressSound(t));
    EXPECT_TRUE(pressSound(t)->isPlaying());
    EXPECT_EQ(pressSound(t)->clip().name(), "sounds/click");
    // Loaded directly after the click with no frame between, so the clip has had no time to end by
    // itself.
    ASSERT_TRUE(t.loadSceneText(kTwoButtons, "Again"));
    ASSERT_TRUE(pressSound(t)) << "the sound of the press that changed the scene goes on";
    EXPECT_TRUE(pressSound(t)->isPlaying());
}

// A press sound that is not there leaves the buttons working and silent, with one warning.
TEST(Button, AMissingPressSoundIsToldOnceAndTheButtonsStillWork) {
    TestApp t(soundedUi("sounds/no_such_click"));
    ASSERT_TRUE(t.loadSceneText(kTwoButtons));
    t.step();
    // Each press must still reach its one handler, giving 3 calls, while the warning may appear
    // only for one of the three presses.
    for (int i = 0; i < 3; ++i) click(t, centreOf(t, "Ui/Play"));
    EXPECT_EQ(UiProbe::calls.size(), 3u);
    EXPECT_EQ(pressSound(t), nullptr);
    std::size_t warnings = 0;
    for (const std::string& line : t.log().texts())
        if (line.find("press sound 'sounds/no_such_click'") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u);
}

// Icons keep to the art's pixel grid like the text beside them: an odd-sized icon centred
// in an even button (and one pressed down), and a picture at its own size in a box of odd
// size placed between art pixels, at 720p and 1080p.
TEST(Button, IconsSitOnTheArtPixelGrid) {
    // This local text hides the scene() helper above. The odd sizes and the offsets of 7.5 are
    // chosen so that plain centring would land on half an art pixel: 25 wide has its middle at
    // 12.5.
    const char* scene = R"({"objects": [
      {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "BackgroundColor": "#000000"}]},
      {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
        {"name": "Back", "components": [{"type": "RectLayout", "Anchor": [0.5, 0.5], "Pivot": [0.5, 0.5], "Size": [25, 19]},
          {"type": "Button", "Icon": "menus/icon_back", "Color": [1, 1, 1, 0]}]},
        {"name": "Held", "components": [{"type": "RectLayout", "Anchor": [0, 0], "Pivot": [0, 0], "Offset": [10, 10], "Size": [24, 24]},
          {"type": "Button", "Icon": "hud/icon_switch", "Color": [1, 1, 1, 0]}]},
        {"name": "Coin", "components": [{"type": "RectLayout", "Anchor": [1, 0], "Pivot": [1, 0], "Offset": [-7.5, 7.5], "Size": [10, 10]},
          {"type": "Image", "Picture": "hud/coin"}]}]}]})";
    // The art is 320 by 180, so a scale of 4 gives 1280 by 720 and 6 gives 1920 by 1080.
    for (int s : {4, 6}) {
        SCOPED_TRACE("scale " + std::to_string(s));
        TestApp t(uiApp(320 * s, 180 * s));
        ASSERT_TRUE(t.loadSceneText(scene)) << testing_support::errorText(t);
        // The finger stays down while the frame is drawn, so the Held button is checked in its
        // pressed look.
        testing_support::fingerDown(t, 1, centreOf(t, "Ui/Held"));
        t.step();
        EXPECT_EQ(testing_support::pixelsOffTheArtGrid(screenOf(t), s), 0);
    }
}
