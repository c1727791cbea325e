#include <gtest/gtest.h>

#include <string>

#include "host/ui/Button.h"
#include "host/ui/Canvas.h"
#include "host/ui/Text.h"
#include "player/ReviveButton.h"
#include "support/TestApp.h"

using testing_support::TestApp;

// The end screen the player shows when a run is over (templates/end_screen.json): hidden
// until then, over the HUD and under the screen wipe, with the line the player rewrites on
// a record and the three ways on. Restart and Menu call nothing until a level wires them.
TEST(EndScreen, StartsHiddenOverTheHudWithItsLineAndThreeWaysOn) {
    TestApp::Options o;
    o.services = true;
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"template": "hud"}, {"template": "end_screen"}]})"))
        << testing::PrintToString(t.errors());
    t.step();
    host::Object* root = t.path("EndScreen");
    ASSERT_TRUE(root);
    EXPECT_FALSE(root->activeSelf());
    ASSERT_TRUE(root->get<host::Canvas>());
    EXPECT_GT(root->get<host::Canvas>()->sortingOrder(), t.component<host::Canvas>("Hud")->sortingOrder());
    EXPECT_LT(root->get<host::Canvas>()->sortingOrder(), 50) << "under the screen wipe";

    auto* score = t.component<host::Text>("EndScreen/Panel/Score");
    ASSERT_TRUE(score);
    EXPECT_FALSE(score->text().empty());
    EXPECT_EQ(score->text().find("Level Reached"), std::string::npos) << "the record's line is the player's to write";

    auto* revive = t.component<host::Button>("EndScreen/Panel/Revive");
    ASSERT_TRUE(revive);
    EXPECT_TRUE(t.component<player::ReviveButton>("EndScreen/Panel/Revive"));
    ASSERT_EQ(revive->onClick.size(), 1u);
    EXPECT_FALSE(revive->interactable()) << "not pressable before an ad is loaded";
    int keyed = 0;
    for (const char* name : {"Restart", "Menu"}) {
        auto* b = t.component<host::Button>(std::string("EndScreen/Panel/") + name);
        ASSERT_TRUE(b) << name;
        EXPECT_TRUE(b->onClick.empty()) << name << " is the level's to wire";
        EXPECT_FALSE(b->controllerButton.empty()) << name;
        keyed += !b->key.empty();
    }
    EXPECT_GT(keyed + !revive->key.empty(), 0) << "a keyboard reaches the end screen";
}
