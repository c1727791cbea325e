/*
 * Checks the menu's button handlers, its counters, the hints panel and the credits roll. Most
 * tests build a Menu, whose single object carries all four components under test and whose
 * constructor registers the destination scenes and runs one frame. A test then changes the counts
 * in staticinfo or calls a handler, steps once more where the result needs a frame, and reads the
 * scene name or the texts. The credits test builds its own app, because it needs a chosen frame
 * time and starting height.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "flow/CreditHandler.h"
#include "flow/MenuManager.h"
#include "flow/SettingsScript.h"
#include "flow/Text1.h"
#include "host/data/SceneData.h"
#include "host/ui/Text.h"
#include "state/staticinfo.h"
#include "support/TestApp.h"

using flow::MenuManager;
using state::staticinfo;
using testing_support::TestApp;

namespace {

// With the game's assets off, a Menu can only reach scenes registered from this list, so a handler
// with a new destination needs its scene added here. Endless1 is where the chest button leads.
const char* const kScenes[] = {"Home",  "Levels",   "MapSelection", "Shop",    "BulletR",
                               "Leaderbpard", "Settings", "Credits", "Endless1"};

// A menu with every button class and its counters, and every scene they lead to (each a
// single marker object).
struct Menu {
    TestApp t{options()};

    // mainMenu decides whether the object carries the MenuMan tag, and sceneName is the name the
    // scene is loaded under, which Text1's behaviour depends on.
    explicit Menu(bool mainMenu = true, const char* sceneName = "TestScene") {
        for (const char* s : kScenes) host::dataCatalog(t.app()).putScene(s, R"({"objects": [{"name": "Arrived"}]})");
        std::string tag = mainMenu ? R"("tag": "MenuMan", )" : "";
        bool ok = t.loadSceneText(R"({"objects": [
          {"name": "Menu", )" + tag + R"("components": [
            {"type": "MenuManager", "ChestTEXT": "Chests", "CoinAmount": "Coins", "ShurikenAmnt": "Ammo", "HintsT": "Hints"},
            {"type": "SettingsScript"}, {"type": "CreditHandler"}, {"type": "Text1", "text11": "Wallet"}]},
          {"name": "Chests", "components": [{"type": "Text", "Text": "c"}]},
          {"name": "Coins", "components": [{"type": "Text", "Text": "m"}]},
          {"name": "Ammo", "components": [{"type": "Text", "Text": "a"}]},
          {"name": "Wallet", "components": [{"type": "Text", "Text": "w"}]},
          {"name": "Hints", "active": false}]})",
                                  sceneName);
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
        // This frame runs before a test touches staticinfo, so a test that expects a counter to
        // change has to set the state and then step again.
        t.step();
    }
    static TestApp::Options options() {
        TestApp::Options o;
        o.gameAssets = false;
        return o;
    }
    // The lookup is dereferenced unchecked, so C must be one of the component types placed on the
    // Menu object above.
    template <class C>
    C& get() {
        return *t.component<C>("Menu");
    }
    std::string text(const char* name) { return t.component<host::Text>(name)->text(); }
};

}  // namespace

// Every way out of a menu screen, each from a fresh menu, the scene reached a frame later.
TEST(MenuButtons, EachHandlerLoadsItsScene) {
    struct Case {
        const char* handler;
        std::function<void(Menu&)> press;
        const char* scene;
    };
    // Wraps a MenuManager member pointer so that its rows share one function type with the lambdas
    // for the other classes. The component is looked up at the press, in that row's own Menu.
    auto mm = [](void (MenuManager::*h)()) { return [h](Menu& m) { (m.get<MenuManager>().*h)(); }; };
    const Case cases[] = {
        {"MenuManager.Levels", mm(&MenuManager::Levels), "Levels"},
        {"MenuManager.Endless", mm(&MenuManager::Endless), "MapSelection"},
        {"MenuManager.Shop", mm(&MenuManager::Shop), "Shop"},
        {"MenuManager.BulletR", mm(&MenuManager::BulletR), "BulletR"},
        {"MenuManager.Leaderbpard", mm(&MenuManager::Leaderbpard), "Leaderbpard"},
        {"MenuManager.Settings", mm(&MenuManager::Settings), "Settings"},
        {"MenuManager.Credits", mm(&MenuManager::Credits), "Credits"},
        {"MenuManager.Home", mm(&MenuManager::Home), "Home"},
        {"SettingsScript.Exit", [](Menu& m) { m.get<flow::SettingsScript>().Exit(); }, "Home"},
        {"CreditHandler.Menu", [](Menu& m) { m.get<flow::CreditHandler>().Menu(); }, "Home"},
        {"Text1.MenuBack", [](Menu& m) { m.get<flow::Text1>().MenuBack(); }, "Home"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        Menu m;
        c.press(m);
        m.t.step();
        EXPECT_EQ(m.t.app().sceneName(), c.scene);
    }
}

// The chest button spends a chest on the way to the chest screen, and with none held does
// nothing at all.
TEST(MenuManager, TheChestButtonNeedsAChest) {
    struct Case {
        int held;
        int left;
        const char* scene;
    };
    // The row with -2 shows that the button needs a count above zero, not merely a nonzero one: it
    // neither spends a chest nor leaves the scene.
    for (Case c : {Case{0, 0, "TestScene"}, Case{1, 0, "Endless1"}, Case{3, 2, "Endless1"}, Case{-2, -2, "TestScene"}}) {
        SCOPED_TRACE(c.held);
        Menu m;
        staticinfo::ChestAmount = c.held;
        m.get<MenuManager>().Chest();
        m.t.step();
        EXPECT_EQ(staticinfo::ChestAmount, c.left);
        EXPECT_EQ(m.t.app().sceneName(), c.scene);
    }
    // A build without the chest screen keeps the chest.
    TestApp bare(Menu::options());
    // No scene is registered in this app, so Endless1 cannot be reached. The count must still be 1
    // afterwards, which means the chest may only be spent when the chest screen exists.
    staticinfo::ChestAmount = 1;
    ASSERT_TRUE(bare.loadSceneText(R"({"objects": [{"name": "Menu", "components": [{"type": "MenuManager"}]}]})"));
    bare.step();
    bare.component<MenuManager>("Menu")->Chest();
    bare.step();
    EXPECT_EQ(staticinfo::ChestAmount, 1);
}

// The counters follow the shared state only while the main menu's marker is there; the
// numbers read as whole numbers where they are whole.
TEST(MenuManager, CountersFollowTheStateOnlyOnTheMainMenu) {
    for (bool mainMenu : {true, false}) {
        SCOPED_TRACE(mainMenu ? "main menu" : "no MenuMan");
        Menu m(mainMenu);
        staticinfo::ChestAmount = 2;
        staticinfo::Coin = 100;
        staticinfo::Ammo = 12.5f;
        m.t.step();
        // The letters c, m and a are the texts the scene was loaded with. Finding them again shows
        // that no frame, the constructor's included, wrote to the counters.
        EXPECT_EQ(m.text("Chests"), mainMenu ? "2" : "c");
        EXPECT_EQ(m.text("Coins"), mainMenu ? "100" : "m");
        EXPECT_EQ(m.text("Ammo"), mainMenu ? "12.5" : "a");
    }
}

TEST(MenuManager, TheHintsPanelOpensAndCloses) {
    Menu m;
    m.get<MenuManager>().Hints();
    EXPECT_TRUE(m.t.path("Hints")->activeSelf());
    // A second press must leave the panel open, so Hints may not become a toggle. No frame is
    // stepped here: the panel has to change within the call itself.
    m.get<MenuManager>().Hints();
    EXPECT_TRUE(m.t.path("Hints")->activeSelf());
    m.get<MenuManager>().ExitHints();
    EXPECT_FALSE(m.t.path("Hints")->activeSelf());
}

TEST(Text1, ShowsTheCoinsExceptOnTheLevelSelection) {
    for (const char* scene : {"Shop", "Levels"}) {
        SCOPED_TRACE(scene);
        // The MenuMan tag is left out in both rows, so the scene name alone makes the difference,
        // and the wallet is shown to need no marker.
        Menu m(false, scene);
        staticinfo::Coin = 350;
        m.t.step();
        EXPECT_EQ(m.text("Wallet"), std::string(scene) == "Levels" ? "w" : "350");
    }
}

// The roll climbs by its speed every frame, whatever the frame time, and leaves for the
// menu in the first frame that starts above 59.
TEST(CreditHandler, RollsAFrameAtATimeAndLeavesAbove59) {
    struct Case {
        float start;
        float speed;
        int frames;
        float endY;
        const char* scene;
    };
    // From 58.5 at 0.25 a frame, two frames reach 59.0. The third starts at exactly 59, which is
    // not above it, and climbs to 59.25; the fourth starts above and leaves. A roll that stands
    // still or sinks never leaves in the frames given.
    for (Case c : {Case{58.5f, 0.25f, 2, 59.0f, "TestScene"}, Case{58.5f, 0.25f, 4, 59.25f, "Home"},
                   Case{59.5f, 0, 1, 59.5f, "Home"}, Case{0, 0, 200, 0, "TestScene"},
                   Case{10, -0.5f, 10, 5, "TestScene"}}) {
        SCOPED_TRACE(std::to_string(c.start) + " at " + std::to_string(c.speed));
        TestApp::Options o = Menu::options();
        // If the speed were scaled by this frame time, a frame would add only 0.0125 and the first
        // row would end at 58.525 instead of 59.
        o.frameTime = 0.05f;
        TestApp t(o);
        host::dataCatalog(t.app()).putScene("Home", R"({"objects": [{"name": "Arrived"}]})");
        ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Roll", "position": [3, )" + std::to_string(c.start) +
                                    R"(], "components": [{"type": "CreditHandler", "Speed": )" +
                                    std::to_string(c.speed) + "}]}]}"));
        // Where the roll was last seen before the scene changed.
        float x = 3, y = c.start;
        // Stops once the scene changes, so y keeps the last height seen in TestScene. Leaving too
        // early therefore fails as well: a departure in the second row's third frame would leave y
        // at 59.0, not 59.25.
        for (int i = 0; i < c.frames && t.app().sceneName() == "TestScene"; ++i) {
            t.step();
            // The roll is looked up anew after each step, since a scene change can take the object
            // away.
            if (host::Object* r = t.path("Roll"); r && t.app().sceneName() == "TestScene") {
                x = r->transform().position().x;
                y = r->transform().position().y;
            }
        }
        EXPECT_EQ(t.app().sceneName(), c.scene);
        EXPECT_NEAR(y, c.endY, 1e-4f);
        EXPECT_EQ(x, 3);
    }
}
