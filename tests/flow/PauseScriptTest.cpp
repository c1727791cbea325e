#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flow/BlockSpawner.h"
#include "flow/PauseScript.h"
#include "host/data/SceneData.h"
#include "host/physics/Body.h"
#include "host/physics/Physics.h"
#include "support/TestApp.h"

using flow::PauseScript;
using testing_support::TestApp;

namespace {

// Which of the three panels are shown.
enum Panels : unsigned { kNone = 0, kScreen = 1, kAskMenu = 2, kAskShop = 4 };

const char* kLevel = R"({"objects": [
  {"name": "Pause", "components": [{"type": "PauseScript",
    "PauseScreen": "Pause/Screen", "ConfirmationMenu": "Pause/AskMenu", "ConfirmationShop": "Pause/AskShop"}],
    "children": [{"name": "Screen", "active": false}, {"name": "AskMenu", "active": false},
                 {"name": "AskShop", "active": false}]}
]})";

// The scenes the handlers leave for, each with something that moves by frame time so a
// frozen scale would show.
const char* const kDestinations[] = {"Home", "Shop", "Endless", "Endless2nd", "Endless3rd"};

struct Level {
    TestApp t;
    explicit Level(TestApp::Options o = options()) : t(std::move(o)) {
        for (const char* s : kDestinations)
            host::dataCatalog(t.app()).putScene(s, R"({"objects": [{"name": "Arrived"}]})");
        ok = t.loadSceneText(kLevel);
        t.step();
    }
    static TestApp::Options options() {
        TestApp::Options o;
        o.gameAssets = false;
        return o;
    }
    PauseScript& pause() { return *t.component<PauseScript>("Pause"); }
    float scale() { return t.app().time().scale(); }
    unsigned shown() {
        unsigned p = kNone;
        if (t.path("Pause/Screen")->activeSelf()) p |= kScreen;
        if (t.path("Pause/AskMenu")->activeSelf()) p |= kAskMenu;
        if (t.path("Pause/AskShop")->activeSelf()) p |= kAskShop;
        return p;
    }
    bool ok = false;
};

using Handler = void (PauseScript::*)();

std::string panelsText(unsigned p) {
    if (p == kNone) return "none";
    std::string s;
    if (p & kScreen) s += "pause ";
    if (p & kAskMenu) s += "menu-question ";
    if (p & kAskShop) s += "shop-question ";
    return s;
}

}  // namespace

// Each case plays handlers from a running level, a frame after each, as buttons would call
// them, and looks at the panels and the time scale after the last, or at the scene it left
// for and the speed that scene runs at.
TEST(PauseScript, HandlersMoveBetweenPlayingPausedAndAsking) {
    struct Case {
        const char* what;
        std::vector<Handler> handlers;
        unsigned panels;
        float scale;
        const char* scene;  // where the last handler leads; null: the level stays
    };
    using P = PauseScript;
    const Case cases[] = {
        {"pause", {&P::Pause}, kScreen, 0, nullptr},
        {"pause, resume", {&P::Pause, &P::UnPause}, kNone, 1, nullptr},
        {"ask about the menu: the pause panel stays and the game stays frozen", {&P::Pause, &P::GoToMenu},
         kScreen | kAskMenu, 0, nullptr},
        {"ask about the shop", {&P::Pause, &P::GoToShop}, kScreen | kAskShop, 0, nullptr},
        {"both questions at once", {&P::Pause, &P::GoToMenu, &P::GoToShop}, kScreen | kAskMenu | kAskShop, 0,
         nullptr},
        {"no to the menu goes back to play, not to the pause panel", {&P::Pause, &P::GoToMenu, &P::No}, kNone, 1,
         nullptr},
        {"no to the shop", {&P::Pause, &P::GoToShop, &P::No}, kNone, 1, nullptr},
        {"no with both questions shown closes both", {&P::Pause, &P::GoToMenu, &P::GoToShop, &P::No}, kNone, 1,
         nullptr},
        {"the ad from the paused game: no panel, still frozen", {&P::Pause, &P::Advertisement}, kNone, 0, nullptr},
        {"the ad over a question", {&P::Pause, &P::GoToShop, &P::Advertisement}, kNone, 0, nullptr},
        {"the ad while playing leaves the speed alone", {&P::Advertisement}, kNone, 1, nullptr},
        {"after the ad, pause and resume bring the game back", {&P::Pause, &P::Advertisement, &P::Pause, &P::UnPause},
         kNone, 1, nullptr},
        {"yes to the menu", {&P::Pause, &P::GoToMenu, &P::GoToMenuConfirm}, kNone, 1, "Home"},
        {"yes to the shop", {&P::Pause, &P::GoToShop, &P::GoToShopConfirm}, kNone, 1, "Shop"},
        {"restart the first arena while paused", {&P::Pause, &P::Reload}, kNone, 1, "Endless"},
        {"restart the second from a question", {&P::Pause, &P::GoToMenu, &P::Reload1}, kNone, 1, "Endless2nd"},
        {"restart the third while playing", {&P::Reload2}, kNone, 1, "Endless3rd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Level l;
        ASSERT_TRUE(l.ok) << testing::PrintToString(l.t.errors());
        for (Handler h : c.handlers) {
            (l.pause().*h)();
            l.t.step();
        }
        if (!c.scene) {
            EXPECT_EQ(l.t.app().sceneName(), "TestScene");
            EXPECT_EQ(panelsText(l.shown()), panelsText(c.panels));
            EXPECT_EQ(l.scale(), c.scale);
            continue;
        }
        ASSERT_EQ(l.t.app().sceneName(), c.scene) << testing::PrintToString(l.t.errors());
        ASSERT_TRUE(l.t.path("Arrived"));
        // The next scene runs at normal speed: its frames take their full time.
        double before = l.t.app().time().now();
        l.t.step();
        EXPECT_EQ(l.scale(), 1);
        EXPECT_NEAR(l.t.app().time().now() - before, 1.0 / 60, 1e-6);
        EXPECT_TRUE(l.t.errors().empty()) << testing::PrintToString(l.t.errors());
    }
}

// The shop and the arenas are not built yet: answering yes to a scene that is not there
// says so in the log and leaves the level running.
TEST(PauseScript, LeavingForASceneThatIsNotThereKeepsTheLevelRunning) {
    TestApp::Options o = Level::options();
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(kLevel));
    t.step();
    auto& p = *t.component<PauseScript>("Pause");
    p.Pause();
    p.GoToShop();
    t.step();
    p.GoToShopConfirm();
    t.step(3);
    EXPECT_EQ(t.app().sceneName(), "TestScene");
    EXPECT_EQ(t.app().time().scale(), 1);
    EXPECT_EQ(t.errors(), std::vector<std::string>{"no scene named 'Shop'"});
    // Still answerable: no closes what was left open.
    p.No();
    t.step();
    EXPECT_FALSE(t.path("Pause/Screen")->activeSelf());
    EXPECT_FALSE(t.path("Pause/AskShop")->activeSelf());
}

// While paused, bodies hang where they are and the arena's wave clocks stop; resuming
// takes up from there.
TEST(PauseScript, WhilePausedBodiesAndWaveClocksStandStill) {
    TestApp::Options o = Level::options();
    o.physicsStep = 1.0f / 60;
    o.setup = [](host::App& app) { host::installPhysics(app); };
    TestApp t(o);
    std::string scene = kLevel;
    scene.insert(scene.rfind(']'), R"(,
      {"name": "Crate", "position": [0, 10], "components": [{"type": "Body"}, {"type": "BoxShape", "Size": [1, 1]}]},
      {"name": "Waves", "components": [{"type": "BlockSpawner", "StartTimer": 2}]})");
    ASSERT_TRUE(t.loadSceneText(scene)) << testing::PrintToString(t.errors());
    t.step(10);
    auto& pause = *t.component<PauseScript>("Pause");
    auto& crate = *t.path("Crate");
    auto& waves = *t.component<flow::BlockSpawner>("Waves");
    ASSERT_LT(crate.transform().position().y, 10);
    ASSERT_LT(waves.StartTimer, 2);

    pause.Pause();
    t.step();
    const float y = crate.transform().position().y;
    const host::Vec2 v = crate.get<host::Body>()->velocity();
    const float clock = waves.StartTimer;
    t.step(120);
    EXPECT_EQ(crate.transform().position().y, y);
    EXPECT_EQ(crate.get<host::Body>()->velocity().y, v.y);
    EXPECT_EQ(waves.StartTimer, clock);

    pause.UnPause();
    t.step(2);
    EXPECT_LT(crate.transform().position().y, y);
    EXPECT_LT(waves.StartTimer, clock);
}
