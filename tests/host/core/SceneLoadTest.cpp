/*
 * Checks how named scenes are loaded: when a load takes place, what outlives it and what a failed
 * one leaves as it was. opts() puts three scenes into the app's data catalog and sets their build
 * order. Tests load them directly through TestApp, or ask through app().loadScene(), which is
 * carried out at the end of the frame. Recorder components write their hooks to the log, from
 * which the order of calls is read, and an ObjectRef tells whether its object still exists.
 */
#include <gtest/gtest.h>

#include "host/data/SceneData.h"
#include "support/TestApp.h"
#include "support/TestBehaviours.h"

using testing_support::Recorder;
using testing_support::TestApp;

namespace {

TestApp::Options opts() {
    TestApp::Options o;
    o.frameTime = 0.02f;
    o.gameAssets = false;
    o.registerClasses = testing_support::registerTestClasses;
    o.setup = [](host::App& app) {
        host::dataCatalog(app).putScene("First", R"({"objects": [
          {"name": "Holder", "keep": true, "components": [{"type": "Recorder", "Name": "holder", "Physics": false}],
           "children": [{"name": "Part"}]},
          {"name": "Local", "components": [{"type": "Recorder", "Name": "local", "Physics": false}]}
        ]})");
        host::dataCatalog(app).putScene("Second", R"({"objects": [
          {"name": "Fresh", "components": [{"type": "Recorder", "Name": "fresh", "Physics": false}]}
        ]})");
        // Well-formed JSON with a component type that cannot be made, so the load fails at the
        // object Bad and the error can name both.
        host::dataCatalog(app).putScene("Broken", R"({"objects": [
          {"name": "Bad", "components": [{"type": "NoSuchClass"}]}
        ]})");
        // Gives First position 0, Second 1 and Broken 2, which BuildPositions relies on.
        host::dataCatalog(app).setBuildOrder({"First", "Second", "Broken"});
    };
    return o;
}

// Asks for a scene load from its frame hook once.
struct Loader : host::Behaviour {
    std::string scene;
    void update() override {
        // std::exchange empties the field while handing over the name, so later frames find
        // nothing to ask for.
        if (!scene.empty()) app().loadScene(std::exchange(scene, {}));
    }
};

}  // namespace

TEST(SceneLoad, HappensAtTheEndOfTheFrameAndKeepsMarkedObjects) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadScene("First"));
    host::ObjectRef local = t.path("Local");
    // Part carries no mark of its own; it stays because its parent Holder has keep set.
    host::ObjectRef part = t.path("Holder/Part");
    t.path("Local")->add<Loader>().scene = "Second";
    t.step();  // the loader asks during the frame; the load happens at its end
    EXPECT_EQ(t.app().sceneName(), "Second");
    EXPECT_FALSE(local);
    EXPECT_TRUE(part);
    t.log().clear();
    t.step();
    // The log was cleared after the load, so fresh is created, enabled and started in the
    // following frame. The kept holder gets just its frame and late calls, as its start is behind
    // it, and comes before fresh in both passes.
    EXPECT_EQ(t.log().texts(), (std::vector<std::string>{"fresh created", "fresh enabled", "fresh start", "holder frame",
                                                         "fresh frame", "holder late", "fresh late"}));
}

TEST(SceneLoad, ABrokenSceneIsNotEnteredAndTheOldOneGoesOn) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadScene("First"));
    t.step();
    EXPECT_FALSE(t.loadScene("Broken"));
    EXPECT_EQ(t.app().sceneName(), "First");
    ASSERT_NE(t.path("Local"), nullptr);
    auto errors = t.errors();
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors[0].find("scenes/Broken.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'Bad'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("NoSuchClass"), std::string::npos) << errors[0];
    // Nothing of the broken scene is left behind.
    EXPECT_EQ(t.path("Bad"), nullptr);
    // Cleared so that the count covers one frame: exactly one "local frame" shows that the old
    // scene still runs.
    t.log().clear();
    t.step();
    EXPECT_EQ(t.log().count("local frame"), 1u);
}

TEST(SceneLoad, UnknownSceneNameIsRefusedAtOnce) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadScene("First"));
    EXPECT_FALSE(t.app().loadScene("Nowhere"));
    EXPECT_FALSE(t.app().loadScene("../escape"));
    // A refused request must not stay queued; if it did, the load would happen at the end of this
    // frame.
    t.step();
    EXPECT_EQ(t.app().sceneName(), "First");
}

TEST(SceneLoad, BuildPositions) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadScene("Second"));
    EXPECT_EQ(t.app().sceneBuildIndex(), 1);
    EXPECT_EQ(t.app().sceneNameAt(0), "First");
    // Positions run from 0 to 2 here; one outside gives an empty name, not an error. A scene that
    // isn't in the list reports -1 as its own position.
    EXPECT_EQ(t.app().sceneNameAt(-1), "");
    EXPECT_EQ(t.app().sceneNameAt(3), "");
    ASSERT_TRUE(t.loadSceneText(R"({"objects": []})", "NotInTheList"));
    EXPECT_EQ(t.app().sceneBuildIndex(), -1);
}

TEST(SceneLoad, ReloadingTheSameSceneMakesItAfresh) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadScene("First"));
    t.step();
    host::ObjectRef before = t.path("Local");
    host::ObjectRef holder = t.path("Holder");
    ASSERT_TRUE(t.loadScene("First"));
    EXPECT_FALSE(before);
    ASSERT_NE(t.path("Local"), nullptr);
    // The kept holder stays, and the scene's own holder comes again beside it.
    EXPECT_TRUE(holder);
    int holders = 0;
    t.app().forEachObject([&](host::Object& o) { holders += o.name() == "Holder"; });
    EXPECT_EQ(holders, 2);
}

TEST(SceneLoad, RoutinesAndTimersOfTheOldSceneEnd) {
    struct Looper : host::Behaviour {
        // Points at a variable of the test, which can be read after the Looper has gone with its
        // scene. It must be set before the first step, because start() runs loop() at once and
        // that writes through it.
        int* ticks = nullptr;
        host::Routine loop() {
            for (;;) {
                ++*ticks;
                co_await host::WaitFrames{1};
            }
        }
        void start() override { startRoutine(loop()); }
    };
    TestApp t(opts());
    ASSERT_TRUE(t.loadScene("First"));
    int ticks = 0;
    t.path("Local")->add<Looper>().ticks = &ticks;
    t.step(3);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(t.app().routineCount(), 1u);
    ASSERT_TRUE(t.loadScene("Second"));
    EXPECT_EQ(t.app().routineCount(), 0u);
    t.step(3);
    EXPECT_EQ(ticks, 3);
}

TEST(SceneLoad, TheLogShowsTheRouteThroughTheScenes) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadScene("First"));
    t.path("Local")->add<Loader>().scene = "Second";
    t.step(2);
    EXPECT_FALSE(t.loadScene("Broken"));
    EXPECT_FALSE(t.app().loadScene("Nowhere"));
    ASSERT_TRUE(t.loadScene("First"));
    std::vector<std::pair<std::uint64_t, std::string>> route;
    // The two refused loads leave no such line, so three entries remain. A load made directly
    // between frames carries the number of the last frame run: 0 before the first step, 2 after
    // two steps.
    for (const auto& l : t.log().lines())
        if (l.text.find("' loaded") != std::string::npos) route.emplace_back(l.frame, l.text);
    // The load asked for in frame 1 happens at its end, and says so in that frame.
    EXPECT_EQ(route, (std::vector<std::pair<std::uint64_t, std::string>>{
                         {0, "scene 'First' loaded"}, {1, "scene 'Second' loaded"}, {2, "scene 'First' loaded"}}));
}
