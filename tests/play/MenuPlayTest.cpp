#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/SoundControl.h"
#include "host/audio/SoundSource.h"
#include "host/data/SceneData.h"
#include "host/draw/Camera.h"
#include "host/store/Store.h"
#include "host/ui/Canvas.h"
#include "host/ui/Element.h"
#include "host/ui/Image.h"
#include "host/ui/Slider.h"
#include "host/ui/Text.h"
#include "host/ui/TextInput.h"
#include "host/ui/Ui.h"
#include "state/staticinfo.h"
#include "support/RunProgram.h"
#include "support/ScenePlayTest.h"
#include "support/UiTestSupport.h"

using state::staticinfo;
using testing_support::TestApp;

namespace {

// A player at the keyboard: keys tapped a frame down and a frame up, the focus walked to
// a button with the arrows the way a player looks for it on the screen.
struct Keyboard {
    TestApp& t;

    void tap(const char* key) {
        t.input().keyDown(key);
        t.step();
        t.input().keyUp(key);
        t.step();
    }
    std::string focused() {
        host::Element* f = testing_support::uiOf(t).focus();
        return f ? f->object().path() : "";
    }
    // Arrows towards the element at `path` (along the longer way first, the other when
    // that one leads nowhere) until it has the focus; false if the arrows cannot get there.
    bool focusOn(const std::string& path) {
        if (focused().empty()) tap("down");
        for (int moves = 0; moves < 30; ++moves) {
            std::string from = focused();
            if (from == path) return true;
            if (from.empty()) return false;
            host::Vec2 a = testing_support::centreOf(t, from), b = testing_support::centreOf(t, path);
            float dx = b.x - a.x, dy = b.y - a.y;
            const char* across = dx > 0 ? "right" : "left";
            const char* upDown = dy > 0 ? "down" : "up";
            bool acrossFirst = std::abs(dx) > std::abs(dy);
            tap(acrossFirst ? across : upDown);
            if (focused() == from) tap(acrossFirst ? upDown : across);
            if (focused() == from) return false;
        }
        return false;
    }
    // Walks the focus to the button and presses Enter.
    bool choose(const std::string& path) {
        if (!focusOn(path)) return false;
        tap("return");
        t.step();
        return true;
    }
};

int order(TestApp& t, const char* path) { return t.path(path)->get<host::Canvas>()->sortingOrder(); }

class TheMenus : public testing_support::ScenePlayTest {
protected:
    // A player past the first run: the tutorial and the name entry stay down.
    void SetUp() override {
        auto* store = t.app().service<host::Store>();
        store->setInt("Fnish", 0);
        store->setInt("Named", 0);
        store->setFloat("Coin", 350);
        store->setFloat("Ammo", 42);
        store->setInt("ChestAmount", 2);
        ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
        t.step(3);
        keys.tap("space");
        t.step();
        ASSERT_EQ(t.app().sceneName(), "Home");
    }
    std::string text(const char* path) { return t.component<host::Text>(path)->text(); }

    Keyboard keys{t};
};

}  // namespace

// The menu screens come in the build order right after the story level selection, before
// the levels.
TEST(MenuScenes, FollowTheStoryLevelsInTheBuildOrder) {
    TestApp t;
    const std::vector<std::string>& order = host::dataCatalog(t.app()).buildOrder();
    auto levels = std::find(order.begin(), order.end(), "Levels");
    ASSERT_NE(levels, order.end());
    ASSERT_GE(order.end() - levels, 5);
    EXPECT_EQ(std::vector<std::string>(levels + 1, levels + 5),
              (std::vector<std::string>{"MapSelection", "Settings", "Credits", "Leaderbpard"}));
}

// Every scene of the build is reached from the main menu with the arrows and Enter alone,
// and each menu screen goes back with Escape; a scene added to the build without a way to
// it from the menu fails here.
TEST_F(TheMenus, EveryScreenIsReachedByKeysAloneAndEscapeComesBack) {
    const std::vector<std::string> order = host::dataCatalog(t.app()).buildOrder();
    for (const std::string& scene : order) {
        if (scene == "Title" || scene == "Home") continue;
        SCOPED_TRACE(scene);
        const testing_support::MenuRoute* route = testing_support::menuRouteTo(scene);
        ASSERT_NE(route, nullptr) << "the menus have no way to " << scene;
        if (route->chest) staticinfo::ChestAmount = std::max(staticinfo::ChestAmount, 1);
        for (const char* button : route->buttons) {
            ASSERT_TRUE(keys.choose(button)) << "the arrows do not reach " << button << " on "
                                             << t.app().sceneName() << " (focus on " << keys.focused() << ")";
            t.step(2);
        }
        ASSERT_EQ(t.app().sceneName(), scene) << testing::PrintToString(t.errors());
        if (route->escapeHome) {
            t.step(5);
            keys.tap("escape");
            t.step();
            EXPECT_EQ(t.app().sceneName(), "Home") << "Escape does not go back";
        }
        if (t.app().sceneName() != "Home") {
            ASSERT_TRUE(t.loadScene("Home"));
            t.step(2);
        }
    }
    EXPECT_TRUE(t.errors().empty()) << testing::PrintToString(t.errors());
}

// The counters read the profile; the hints open over the menu, take the keys while they
// are up (Escape closes them and stays on the menu), and the chest button shows the
// chests held.
TEST_F(TheMenus, TheCountersShowTheProfileAndTheHintsOpenAndClose) {
    t.step(2);
    EXPECT_EQ(text("Menu/Counters/Coins/Count"), "350");
    EXPECT_EQ(text("Menu/Counters/Ammo/Count"), "42");
    EXPECT_EQ(text("Menu/Chest/Count"), "2");
    staticinfo::Coin = 351;
    t.step();
    EXPECT_EQ(text("Menu/Counters/Coins/Count"), "351");

    ASSERT_TRUE(keys.choose("Menu/Panel/Hints"));
    ASSERT_TRUE(t.path("HintsCanvas/Hints")->activeInHierarchy());
    keys.tap("down");
    EXPECT_EQ(keys.focused(), "HintsCanvas/Hints/Frame/Close") << "the open hints take the arrows";
    keys.tap("escape");
    EXPECT_FALSE(t.path("HintsCanvas/Hints")->activeInHierarchy());
    EXPECT_EQ(t.app().sceneName(), "Home");
    // And by the mouse.
    testing_support::click(t, testing_support::centreOf(t, "Menu/Panel/Hints"));
    ASSERT_TRUE(t.path("HintsCanvas/Hints")->activeInHierarchy());
    testing_support::click(t, testing_support::centreOf(t, "HintsCanvas/Hints/Frame/Close"));
    EXPECT_FALSE(t.path("HintsCanvas/Hints")->activeInHierarchy());
}

// The arena screen shows the best level reached; the settings' three sliders start at the
// stored volumes and the arrows move the focused one.
TEST_F(TheMenus, TheArenasShowTheBestLevelAndTheSettingsSlidersMoveByKeys) {
    staticinfo::Highscore = 17;
    ASSERT_TRUE(keys.choose("Menu/Panel/Endless"));
    t.step(2);
    ASSERT_EQ(t.app().sceneName(), "MapSelection");
    EXPECT_EQ(text("Arenas/Best"), "Best level: <color=#f2c25c>17</color>");
    EXPECT_EQ(text("Arenas/Coins/Count"), "350");
    keys.tap("escape");

    staticinfo::MusicVolume = 0.5f;
    ASSERT_TRUE(keys.choose("Menu/Panel/Settings"));
    t.step(2);
    ASSERT_EQ(t.app().sceneName(), "Settings");
    const char* music = "Options/Frame/Music/Slider";
    EXPECT_FLOAT_EQ(t.component<host::Slider>(music)->value(), 0.5f);
    EXPECT_FLOAT_EQ(t.component<host::Slider>("Options/Frame/Volume/Slider")->value(), staticinfo::Sound);
    ASSERT_TRUE(keys.focusOn(music));
    keys.tap("left");
    EXPECT_NEAR(staticinfo::MusicVolume, 0.4f, 1e-5);
    EXPECT_FLOAT_EQ(staticinfo::EffectsVolume, 1.0f);
    keys.tap("escape");
    EXPECT_EQ(t.app().sceneName(), "Home");
}

// A new player: the tutorial shows at the first start over the name entry, three Next
// presses take it down, a name that is empty or only spaces is refused and a real one
// taken; a restart of the game on the same data folder shows neither again and keeps the
// name and the coins.
TEST(FirstRun, TheTutorialAndTheNameComeOnceAndTheProfileSurvivesARestart) {
    const std::string dir = testing_support::makeTempFolder();
    TestApp::Options o;
    o.services = true;
    o.dataDir = dir;
    {
        TestApp t(o);
        Keyboard keys{t};
        ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
        t.step(3);
        keys.tap("space");
        t.step();
        ASSERT_EQ(t.app().sceneName(), "Home");
        EXPECT_TRUE(staticinfo::FirstTime);
        EXPECT_EQ(order(t, "Tutorial"), 11);
        EXPECT_EQ(order(t, "NameEntry"), 9);
        const char* pages[] = {"Tutorial/Frame/Page1", "Tutorial/Frame/Page2", "Tutorial/Frame/Page3"};
        for (int page = 0; page < 3; ++page) {
            SCOPED_TRACE(page + 1);
            for (int k = 0; k < 3; ++k) EXPECT_EQ(t.path(pages[k])->activeInHierarchy(), k == page);
            EXPECT_EQ(order(t, "Tutorial"), 11);
            ASSERT_TRUE(keys.choose("Tutorial/Frame/Next")) << "focus on " << keys.focused();
        }
        EXPECT_EQ(order(t, "Tutorial"), -65);

        // Nothing typed, then only spaces: the entry stays, its hint says what it takes.
        ASSERT_TRUE(keys.choose("NameEntry/Frame/Ok")) << "focus on " << keys.focused();
        EXPECT_EQ(order(t, "NameEntry"), 9);
        auto* field = t.component<host::TextInput>("NameEntry/Frame/Field");
        ASSERT_TRUE(keys.choose("NameEntry/Frame/Field"));
        ASSERT_TRUE(field->focused());
        field->type("   ");
        keys.tap("return");
        EXPECT_FALSE(field->focused());
        EXPECT_EQ(order(t, "NameEntry"), 9);
        EXPECT_EQ(t.component<host::Text>("NameEntry/Frame/Hint")->text(), "1 to 12 characters");
        EXPECT_EQ(field->maxLength(), 12);

        ASSERT_TRUE(keys.choose("NameEntry/Frame/Field"));
        for (int k = 0; k < 3; ++k) keys.tap("backspace");
        field->type("Kenji");
        keys.tap("escape");
        ASSERT_TRUE(keys.choose("NameEntry/Frame/Ok"));
        EXPECT_EQ(order(t, "NameEntry"), -65);
        EXPECT_EQ(staticinfo::Name, "Kenji");
        // The menu has the keys again.
        keys.tap("down");
        EXPECT_EQ(keys.focused().rfind("Menu/", 0), 0u) << keys.focused();

        staticinfo::Coin = 240;  // as a run would leave it
        t.step();
        t.app().shutdown();
    }
    {
        TestApp t(o);
        Keyboard keys{t};
        ASSERT_TRUE(t.loadScene("Title"));
        t.step(3);
        keys.tap("space");
        t.step(2);
        ASSERT_EQ(t.app().sceneName(), "Home");
        EXPECT_FALSE(staticinfo::FirstTime);
        EXPECT_EQ(order(t, "Tutorial"), -65);
        EXPECT_EQ(order(t, "NameEntry"), -65);
        EXPECT_EQ(staticinfo::Name, "Kenji");
        EXPECT_EQ(staticinfo::Coin, 240);
        EXPECT_EQ(t.component<host::Text>("Menu/Counters/Coins/Count")->text(), "240");
    }
    testing_support::removeFolder(dir);
}

// The new-weapon banner in the menu rises after a purchase with the bought weapon's
// picture, and its button (or Escape) takes it down again.
TEST_F(TheMenus, TheNewWeaponBannerShowsTheWeaponAndCloses) {
    EXPECT_LT(order(t, "Banner"), -50);
    staticinfo::WeaponChoice = 8;
    staticinfo::NewGun = true;
    t.step(2);
    EXPECT_EQ(order(t, "Banner"), 10);
    EXPECT_EQ(t.component<host::Image>("Banner/Frame/Picture")->picture().name(), "weapons/banner_minigun");
    keys.tap("escape");
    t.step();
    EXPECT_EQ(order(t, "Banner"), -60);
    EXPECT_EQ(t.app().sceneName(), "Home");
}

// Every menu screen plays the menu music through its SoundControl: the music stream, not
// looped and not started by itself (the control draws each clip), with both menu themes.
TEST(MenuScenes, EachPlaysBothMenuThemesThroughItsSoundControl) {
    for (const char* scene : {"Home", "Levels", "MapSelection", "Settings", "Credits", "Leaderbpard"}) {
        SCOPED_TRACE(scene);
        TestApp::Options o;
        o.services = true;
        TestApp t(o);
        ASSERT_TRUE(t.loadScene(scene)) << testing::PrintToString(t.errors());
        t.step();
        auto* control = t.component<audio::SoundControl>("Music");
        ASSERT_NE(control, nullptr);
        std::vector<std::string> clips;
        for (const host::SoundClip& c : control->soundtrack) clips.push_back(c.name());
        std::sort(clips.begin(), clips.end());
        EXPECT_EQ(clips, (std::vector<std::string>{"music/menu", "music/menu_lantern"}));
        host::SoundSource* music = control->audio.get();
        ASSERT_NE(music, nullptr);
        EXPECT_TRUE(music->music());
        EXPECT_FALSE(music->loop());
        EXPECT_FALSE(music->playOnCreation());
        EXPECT_TRUE(music->isPlaying());
    }
}

// The credits roll for about 25 seconds of frames and then go back to the menu, and by then
// every line has gone over the top of the screen; the first line shows within a second.
TEST(MenuScenes, TheCreditsRollForAboutTwentyFiveSecondsAndLeaveForTheMenu) {
    TestApp::Options o;
    o.services = true;
    TestApp t(o);
    ASSERT_TRUE(t.loadScene("Credits")) << testing::PrintToString(t.errors());
    host::Object* roll = t.path("Roll");
    ASSERT_NE(roll, nullptr);
    // Where the lines are is the question, not how they are drawn: frames cost far less
    // without the camera.
    t.component<host::Camera>("Main Camera")->setEnabled(false);
    const float screenTop = 2.8125f, screenBottom = -2.8125f;
    auto lines = [&] {
        std::vector<float> ys;
        for (host::Object* line : roll->children()) ys.push_back(line->transform().position().y);
        return ys;
    };
    t.step(60);
    const std::vector<float> early = lines();
    EXPECT_TRUE(std::any_of(early.begin(), early.end(), [&](float y) { return y > screenBottom && y < screenTop; }))
        << "nothing on the screen after a second";
    int frames = 60;
    std::vector<float> last;
    while (t.app().sceneName() == "Credits" && frames < 2400) {
        last = lines();
        t.step();
        ++frames;
    }
    EXPECT_EQ(t.app().sceneName(), "Home");
    EXPECT_NEAR(frames, 25 * 60, 60);
    EXPECT_TRUE(std::all_of(last.begin(), last.end(), [&](float y) { return y > screenTop; }))
        << "the roll ended with lines still on the screen";
}
