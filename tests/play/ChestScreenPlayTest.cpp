#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "host/audio/SoundSource.h"
#include "host/draw/AnimationPlayer.h"
#include "host/draw/SpriteRenderer.h"
#include "host/store/Store.h"
#include "host/ui/Text.h"
#include "host/ui/WorldText.h"
#include "state/staticinfo.h"
#include "support/ProfilePlayTest.h"
#include "support/TestApp.h"
#include "support/UiTestSupport.h"

using testing_support::TestApp;

namespace {

// A player holding one chest and 100 coins, on the chest screen. The menu's chest button
// (which spends the chest on the way in) is the menu's: the screen is loaded straight
// after the title, with a fixed seed.
class ChestScreenPlay : public testing_support::ProfilePlayTest {
protected:
    void SetUp() override {
        ProfilePlayTest::SetUp();
        storeProfile([](host::Store& s) {
            s.setFloat("Coin", 100);
            s.setFloat("Sound", 1);
            s.setInt("ChestAmount", 1);
        });
        enterFromTitle("Endless1", 12345);
    }

    // One tap of the chest, each a way a player has: a click on it, Space, Enter, the
    // controller's A.
    void tapChest(int way) {
        switch (way % 4) {
        case 0: testing_support::click(*t, testing_support::centreOf(*t, "ChestUi/Tap")); break;
        case 1: tap("space"); break;
        case 2: tap("return"); break;
        default: {
            host::Controllers& c = testing_support::routerOf(*t).controllers();
            c.buttonDown(0, "a");
            t->step();
            c.buttonUp(0, "a");
            t->step();
        }
        }
    }
    bool sounding(const char* s) { return t->component<host::SoundSource>(s)->isPlaying(); }
    void hush() {
        t->component<host::SoundSource>("Sounds/Knock")->stop();
        t->component<host::SoundSource>("Sounds/Open")->stop();
    }
    std::string state(const char* a) { return t->component<host::AnimationPlayer>(a)->stateName(); }
    std::string reward() { return t->component<host::WorldText>("Chest/Reward")->text(); }
    std::string counter() { return t->component<host::Text>("ChestUi/Coins/Count")->text(); }
    std::string picture() { return t->component<host::SpriteRenderer>("Chest/Box")->picture().name(); }

};

}  // namespace

// Four taps rock the chest with a knock; the fifth throws it open with its own sound, the
// reward written over it and paid into the coins the counter shows; a sixth does nothing.
TEST_F(ChestScreenPlay, FiveTapsOpenTheChestAndTheSixthDoesNothing) {
    ASSERT_EQ(counter(), "100");
    EXPECT_EQ(picture(), "shop/chest_shut");
    EXPECT_TRUE(t->path("Chest/Hint")->activeInHierarchy());
    for (int i = 0; i < 4; ++i) {
        hush();
        tapChest(i);
        EXPECT_TRUE(sounding("Sounds/Knock")) << "tap " << i + 1;
        EXPECT_FALSE(sounding("Sounds/Open")) << "tap " << i + 1;
        EXPECT_EQ(state("Chest/Box"), "Chest_Tease") << "tap " << i + 1;
        EXPECT_EQ(state("Chest"), "Closed") << "tap " << i + 1;
        EXPECT_EQ(reward(), "") << "tap " << i + 1;
        EXPECT_EQ(state::staticinfo::Coin, 100) << "tap " << i + 1;
    }

    hush();
    t->random().pushInt(3);  // the chest's draw: three hundreds
    tapChest(4);
    EXPECT_TRUE(sounding("Sounds/Open"));
    EXPECT_FALSE(sounding("Sounds/Knock"));
    EXPECT_EQ(state("Chest"), "Chest");
    EXPECT_EQ(reward(), "+300Coins");
    EXPECT_EQ(counter(), "400");
    t->stepSeconds(2);
    EXPECT_EQ(picture(), "shop/chest_open");
    EXPECT_FALSE(t->path("Chest/Hint")->activeInHierarchy());
    EXPECT_TRUE(t->path("Chest/C1")->activeInHierarchy());

    hush();
    t->random().pushInt(9);
    tapChest(5);
    t->step();
    EXPECT_FALSE(sounding("Sounds/Open"));
    EXPECT_FALSE(sounding("Sounds/Knock"));
    EXPECT_EQ(reward(), "+300Coins");
    EXPECT_EQ(counter(), "400");
    EXPECT_EQ(state::staticinfo::ChestAmount, 1) << "the way in spends the chest, not the screen";

    tapChest(2);  // Enter once more, then back to the menu with the coins kept
    t->input().keyDown("escape");
    t->step();
    t->input().keyUp("escape");
    t->step();
    EXPECT_EQ(t->app().sceneName(), "Home");
    EXPECT_EQ(state::staticinfo::Coin, 400);
    EXPECT_TRUE(t->errors().empty()) << testing::PrintToString(t->errors());
}
