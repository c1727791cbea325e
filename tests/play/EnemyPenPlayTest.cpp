#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "host/audio/SoundSource.h"
#include "host/draw/AnimationPlayer.h"
#include "host/physics/Body.h"
#include "host/store/Store.h"
#include "player/FeetDetect.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/RunProgram.h"
#include "support/ScenePlayTest.h"
#include "support/StoreTestSupport.h"
#include "support/TestApp.h"

using host::Vec3;
using testing_support::TestApp;

namespace {

// The far end of the testing room, in world units (tests/maps/TestingRoomTest.cpp checks the
// geometry): the pen's gate stands in the doorway at x 57 to 57.5; inside, a gap (x 61.5 to
// 62.5) and a dais one step high (x 67 to 71) lie between the gate and the enemies.
constexpr float kGapFrom = 61.5f;
constexpr float kDaisFrom = 67, kDaisTo = 71, kDaisTop = 0.5f;
constexpr float kGateX = 57.25f;
constexpr float kHighLedgeFrom = 51, kHighLedgeTop = 14;

class PlayingThePen : public testing_support::ScenePlayTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
        t.step(3);
        ASSERT_TRUE(t.loadScene("Testing")) << testing::PrintToString(t.errors());
        t.step(30);
    }

    // Puts the player's feet at `feet`, standing still.
    void standAt(host::Vec2 feet) {
        host::Body& b = *player().get<host::Body>();
        b.setPosition({feet.x, feet.y + 0.5f});
        b.setVelocity({0, 0});
    }
};

}  // namespace

// The kappa wakes when the player comes through the gate, climbs the dais, comes down and
// crosses the gap to the player. Reaching the player is its attack: the touch costs the
// player a health point (the hit sound and flash) and takes the kappa away, unpaid. (Shot
// down before it arrives, it pays: the scripted run below and the enemy templates' tests.)
TEST_F(PlayingThePen, TheKappaFollowsOverTheDaisAndTheGapAndItsTouchCostsAHealthPoint) {
    standAt({59, 0});
    host::Object* kappa = t.app().find("Kappa");
    ASSERT_TRUE(kappa);
    const float coins = state::staticinfo::Coin;
    bool onTheDais = false;
    ASSERT_TRUE(until(12, [&] {
        Vec3 k = kappa->transform().position();
        if (k.x > kDaisFrom && k.x < kDaisTo && k.y - 0.28f > kDaisTop - 0.05f) onTheDais = true;
        return k.x < kGapFrom - 0.2f;
    })) << "stuck at x " << kappa->transform().position().x << ", y " << kappa->transform().position().y;
    EXPECT_TRUE(onTheDais) << "it went round the dais";
    EXPECT_GT(kappa->transform().position().x, kGateX) << "it overshot the player";

    auto* pc = player().get<player::PlayerController>();
    EXPECT_EQ(pc->Health, 6) << "hurt before it arrived";
    ASSERT_TRUE(until(3, [&] { return t.app().find("Kappa") == nullptr; })) << "it never reached the player";
    EXPECT_EQ(pc->Health, 5);
    EXPECT_TRUE(player().child("Sounds")->child("Hit")->get<host::SoundSource>()->isPlaying());
    EXPECT_EQ(player().get<host::AnimationPlayer>()->stateName(), "Player_Hit");
    EXPECT_EQ(state::staticinfo::Coin, coins) << "a touch is not a kill";
}

// Running onto the drum flings the player up to the high ledge; walking on along it strikes
// the gong, which takes the gate away (and puts its open form there) so the pen's doorway
// lets the player through.
TEST_F(PlayingThePen, TheDrumLiftsThePlayerToTheLedgeWhoseGongOpensTheGate) {
    standAt({45.6f, 0});
    t.step(10);
    host::Object* gate = t.app().find("PenGate");
    ASSERT_TRUE(gate);
    const Vec3 gateAt = gate->transform().position();
    t.input().keyDown("d");
    // The drum answers the launch: its skin jumps and it booms.
    ASSERT_TRUE(until(2, [&] { return body().velocity().y > 10; })) << "at " << where().x;
    host::Object* drum = t.app().find("LaunchPad");
    ASSERT_TRUE(drum);
    EXPECT_EQ(drum->get<host::AnimationPlayer>()->stateName(), "Launch");
    EXPECT_TRUE(drum->child("Boom")->get<host::SoundSource>()->isPlaying());
    float highest = 0;
    ASSERT_TRUE(until(4, [&] {
        highest = std::max(highest, where().y);
        return where().y > kHighLedgeTop && player::FeetDetect::CanShift;
    })) << "at " << where().x << ", " << where().y;
    EXPECT_GT(highest, kHighLedgeTop + 2);
    ASSERT_TRUE(until(3, [&] { return t.app().find("PenGate") == nullptr; })) << "at " << where().x;
    host::Object* open = t.app().find("Gate_Open");
    ASSERT_TRUE(open);
    EXPECT_NEAR(open->transform().position().x, gateAt.x, 1e-3);
    t.input().keyUp("d");

    // The lantern guarding the ledge is the nearest enemy: one shuriken, then down off the
    // ledge's near end and through the doorway.
    tap("space");
    t.stepSeconds(0.8f);
    EXPECT_EQ(t.app().find("Sentry"), nullptr);
    t.input().keyDown("a");
    ASSERT_TRUE(until(3, [&] { return where().x < kHighLedgeFrom - 0.5f; }));
    t.input().keyUp("a");
    ASSERT_TRUE(until(3, [&] { return where().y < 1 && player::FeetDetect::CanShift; }));
    t.input().keyDown("d");
    EXPECT_TRUE(until(4, [&] { return where().x > kGateX + 1; })) << "stuck at x " << where().x;
    t.input().keyUp("d");
}

// The run the input script plays: from the title into the testing room, to the pen and a
// fight there.
TEST(EnemyPenRun, TheScriptedRunQuitsCleanlyWithTheKillsPaidIntoTheProfile) {
    std::string dir = testing_support::makeTempFolder();
    auto r = testing_support::runProgram("--headless --dt 0.0166667 --frames 1200 --seed 3 --data-dir " +
                                         dir + " --script " + std::string(POCKET_TEST_FIXTURES) +
                                         "/play/EnemyPen.script");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string error;
    auto rows = testing_support::readProfileFile(dir + "/profile.db", &error);
    ASSERT_TRUE(rows) << error;
    auto coin = rows->find("Coin");
    ASSERT_NE(coin, rows->end());
    // A new profile starts with 100; every kill pays 50.
    float coins = std::get<float>(coin->second);
    EXPECT_GE(coins, 100 + 4 * 50) << "fewer kills than the run makes";
    EXPECT_EQ(std::fmod(coins - 100, 50.0f), 0);
    testing_support::removeFolder(dir);
}
