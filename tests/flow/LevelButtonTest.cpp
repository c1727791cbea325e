/*
 * Presses each LevelButton handler in an app of its own and checks which scene is current one
 * frame later.
 */
#include <gtest/gtest.h>

#include "flow/LevelButton.h"
#include "host/data/SceneData.h"
#include "support/TestApp.h"

TEST(LevelButton, EachButtonLoadsItsScene) {
    struct Case {
        void (flow::LevelButton::*handler)();
        const char* scene;
    };
    for (Case c : {Case{&flow::LevelButton::Level1, "SampleScene"}, Case{&flow::LevelButton::Level2, "Level2"},
                   Case{&flow::LevelButton::TestingRoom, "Testing"}, Case{&flow::LevelButton::Story1, "Story1"}}) {
        testing_support::TestApp::Options o;
        o.gameAssets = false;
        testing_support::TestApp t(o);
        // Only the expected scene goes into the catalog, with the game's assets off, so a handler
        // that asks for another name cannot end in c.scene.
        host::dataCatalog(t.app()).putScene(c.scene, R"({"objects": [{"name": "Arrived"}]})");
        ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Menu", "components": [{"type": "LevelButton"}]}]})"));
        t.step();
        (t.component<flow::LevelButton>("Menu")->*c.handler)();
        t.step();
        EXPECT_EQ(t.app().sceneName(), c.scene);
    }
}
