/*
 * Calls each MapSelect handler through a member pointer, in a new app per row, and compares the
 * current scene after one more frame.
 */
#include <gtest/gtest.h>

#include "flow/MapSelect.h"
#include "host/data/SceneData.h"
#include "support/TestApp.h"

// The map buttons are crossed: the first leads to the third arena and the third to the first.
TEST(MapSelect, EachButtonLoadsItsScene) {
    struct Case {
        void (flow::MapSelect::*handler)();
        const char* scene;
    };
    // Only the middle arena button agrees with its number, so the table fails if the other two are
    // ever put in numeric order.
    for (Case c : {Case{&flow::MapSelect::Level1, "Endless3rd"}, Case{&flow::MapSelect::Level2, "Endless2nd"},
                   Case{&flow::MapSelect::Level3, "Endless"}, Case{&flow::MapSelect::Back, "Home"}}) {
        SCOPED_TRACE(c.scene);
        testing_support::TestApp::Options o;
        o.gameAssets = false;
        testing_support::TestApp t(o);
        host::dataCatalog(t.app()).putScene(c.scene, R"({"objects": [{"name": "Arrived"}]})");
        ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Menu", "components": [{"type": "MapSelect"}]}]})"));
        t.step();
        (t.component<flow::MapSelect>("Menu")->*c.handler)();
        t.step();
        EXPECT_EQ(t.app().sceneName(), c.scene);
    }
}
