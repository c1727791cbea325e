#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <string_view>

#include "enemies/BossScript1.h"
#include "enemies/EnemyMovement.h"
#include "host/draw/AnimationPlayer.h"
#include "host/physics/Body.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/RunProgram.h"
#include "support/ScenePlayTest.h"
#include "support/TestApp.h"

using host::Vec2;

namespace {

// The boss arena in world units (tests/maps/BossMapTest.cpp checks the geometry): the tunnel
// into the crater with the portcullis's line at 68 to 68.5 and the door's trigger just past
// it, the crater from 70 to 106 with the boss's post at 88.86 and an altar stone (top 2.5)
// over x 77 to 80, the barrier over the exit at 106 and the finish flag beyond it.
constexpr float kDoorX = 68.25f;
constexpr float kTriggerX = 69.5f;
constexpr Vec2 kBossPost{88.86f, 0};
constexpr float kStoneX = 78.5f, kStoneTop = 2.5f;
constexpr float kWallX = 106.25f;
constexpr float kFinishX = 111;
constexpr float kStartDelay = 1.5f;

class PlayingTheBossArena : public testing_support::ScenePlayTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(enterFromTheMenu("Story", "Levels"));
        press("Levels/Story1");
        t.step(2);
        ASSERT_EQ(t.app().sceneName(), "Story1") << testing::PrintToString(t.errors());
    }

    // Puts the player's feet at `feet`, standing still.
    void standAt(Vec2 feet) {
        body().setPosition({feet.x, feet.y + 0.5f});
        body().setVelocity({0, 0});
    }
    host::Object* at(const char* path) { return t.path(path); }
    bool shown(const char* path) {
        host::Object* o = at(path);
        return o && o->activeSelf();
    }
    player::PlayerController& controller() { return *player().get<player::PlayerController>(); }
    int count(const char* name) {
        int n = 0;
        t.app().forEachObject([&](host::Object& o) {
            if (o.name() == name) ++n;
        });
        return n;
    }
    // Walks the player from the tunnel's mouth through the door's trigger into the crater.
    void walkIn() {
        standAt({66, 0});
        t.input().keyDown("d");
        ASSERT_TRUE(until(3, [&] { return where().x > kTriggerX + 1; })) << "stuck at x " << where().x;
        t.input().keyUp("d");
    }
    // Runs `seconds` with the player kept whole, so that what is looked at is the arena: the
    // attacks that reach the player are taken away just before they land (a spear's strike
    // would end the player and reload the arena).
    void endure(float seconds, const std::function<void()>& each = {}) {
        for (float s = 0; s < seconds; s += 1.0f / 60) {
            for (const char* tag : {"Attack_1", "Attack_2", "EnemyBullet"})
                for (host::Object* o : t.app().findAllWithTag(tag))
                    if (host::distance(o->transform().position().xy(), where().xy()) < 2.5f) t.app().remove(*o);
            controller().Health = 6;
            t.step();
            if (each) each();
        }
        ASSERT_EQ(t.app().sceneName(), "Story1");
    }

    // The arena as it stands before the fight and after every fresh entry.
    void expectTheArenaUntouched() {
        EXPECT_TRUE(shown("Arena/Moon"));
        EXPECT_FALSE(shown("Arena/Light"));
        EXPECT_TRUE(shown("Wall"));
        EXPECT_TRUE(shown("Arena/Throne"));
        EXPECT_FALSE(shown("Door"));
        EXPECT_TRUE(at("DoorTrigger"));
        ASSERT_TRUE(at("Oni_Lord"));
        Vec2 oni = at("Oni_Lord")->transform().position().xy();
        EXPECT_NEAR(oni.x, kBossPost.x, 0.05f);
        EXPECT_NEAR(oni.y, kBossPost.y, 0.05f);
    }
};

}  // namespace

// The player walks into the tunnel's trigger: the portcullis drops behind the player (its bars
// slam down), the arena plays its opening and the trigger is gone; after the start delay the
// crater attacks, with both spears from the sky and waves along the ground, and the first wave
// sets the boss back on his post and takes the throne away.
TEST_F(PlayingTheBossArena, TheDoorShutsBehindThePlayerAndTheAttacksBegin) {
    expectTheArenaUntouched();
    ASSERT_NO_FATAL_FAILURE(walkIn());
    EXPECT_TRUE(shown("Door"));
    EXPECT_EQ(at("DoorTrigger"), nullptr);
    EXPECT_GT(where().x - 0.2f, kDoorX + 0.25f) << "the door came down on the player";
    auto* bars = at("Door/Bars")->get<host::AnimationPlayer>();
    EXPECT_TRUE(bars->enabled());
    EXPECT_EQ(bars->stateName(), "Slam");
    EXPECT_EQ(at("Arena")->get<host::AnimationPlayer>()->stateName(), "Boss1");

    // Nothing comes during the breath before the fight.
    endure(kStartDelay - 0.2f);
    EXPECT_EQ(count("Boss_Spear") + count("Boss_Wave"), 0);

    int spears = 0, waves = 0;
    bool setBack = false;
    endure(12, [&] {
        int w = count("Boss_Wave");
        if (w > waves) {
            // The frame a wave is made, the boss is put back on his post.
            Vec2 oni = at("Oni_Lord")->transform().position().xy();
            setBack = std::abs(oni.x - kBossPost.x) < 0.05f && std::abs(oni.y - kBossPost.y) < 0.05f;
        }
        waves = std::max(waves, w);
        spears = std::max(spears, count("Boss_Spear"));
    });
    EXPECT_GE(spears, 1);
    EXPECT_GE(waves, 1);
    EXPECT_TRUE(setBack);
    EXPECT_FALSE(shown("Arena/Throne"));
    EXPECT_FALSE(at("Arena/Circle")->get<host::AnimationPlayer>()->enabled());
    // The door stays shut: there is no way back while the fight is on.
    EXPECT_TRUE(shown("Door"));
    EXPECT_LT(count("Boss_Spear") + count("Boss_Wave"), 12) << "the attacks pile up";
}

// The crater's two attacks, made where the controller makes them, against a player who stands
// still or gets out of the way: the wave starts 83.2 left of the player, runs through the rock
// of the approach and the shut door, and costs one hit point unless the player stands above
// it; the spear costs all six unless the player steps off its seal.
TEST_F(PlayingTheBossArena, TheWaveAndTheSpearHitWhereThePlayerStoodAndMissAPlayerOutOfTheWay) {
    struct Case {
        const char* what;
        const char* attack;
        Vec2 feet;
        float stepAside;  // units the player moves off at once, 0: stands
        float seconds;
        float healthAfter;
    };
    const Case cases[] = {
        {"a wave at a player on the floor", "boss_wave", {82, 0}, 0, 4, 5},
        {"a wave under a player on the altar stone", "boss_wave", {kStoneX, kStoneTop}, 0, 4, 6},
        {"a spear on a player who stands", "boss_spear", {84, 0}, 0, 2, 0},
        {"a spear beside a player who stepped off its seal", "boss_spear", {84, 0}, 1.5f, 2, 6},
    };
    at("Door")->setActive(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        standAt(c.feet);
        t.step(30);
        controller().Health = 6;
        const bool wave = std::string(c.attack) == "boss_wave";
        const Vec2 made = wave ? Vec2{where().x - 83.2f, 0} : Vec2{where().x, 7};
        host::Object* attack = t.app().instantiate(std::string_view(c.attack), {made.x, made.y, 0});
        ASSERT_TRUE(attack);
        if (c.stepAside > 0) standAt({c.feet.x + c.stepAside, c.feet.y});
        float lowest = 6;
        for (float s = 0; s < c.seconds && t.app().sceneName() == "Story1"; s += 1.0f / 60) {
            t.step();
            lowest = std::min(lowest, controller().Health);
        }
        EXPECT_FLOAT_EQ(lowest, c.healthAfter);
        if (lowest < 1) break;  // the arena reloads a second later
        if (!wave && c.healthAfter == 6) {
            EXPECT_GE(count("Spear_Strike"), 1) << "the spear did not land";
        }
        t.step(240);
    }
}

// The boss's health (his body's public Health; the shots that wear it down are the scripted
// run's) falls below zero: he bursts, the moon sets, the dawn comes over the exit, the barrier
// is gone, and the player walks out of the crater to the flag and on to the level selection.
TEST_F(PlayingTheBossArena, HisDefeatTurnsTheArenaAndTheFlagLeadsToTheLevelSelection) {
    ASSERT_NO_FATAL_FAILURE(walkIn());
    endure(kStartDelay + 1);
    const float coins = state::staticinfo::Coin;
    host::Object* oni = at("Oni_Lord");
    ASSERT_TRUE(oni);
    EXPECT_FLOAT_EQ(enemies::BossScript1::Health, 240) << "body Health 40, six times over";
    oni->get<enemies::EnemyMovement>()->Health = -1;
    endure(0.1f);
    EXPECT_EQ(at("Oni_Lord"), nullptr);
    EXPECT_EQ(count("Oni_Death"), 1);
    EXPECT_FLOAT_EQ(state::staticinfo::Coin, coins + 50);
    EXPECT_FALSE(shown("Arena/Moon"));
    EXPECT_TRUE(shown("Arena/Light"));
    EXPECT_FALSE(shown("Wall"));

    standAt({kWallX - 3, 0});
    t.input().keyDown("d");
    ASSERT_TRUE(until(4, [&] {
        controller().Health = 6;
        return where().x > kFinishX;
    })) << "stuck at x " << where().x;
    t.input().keyUp("d");
    EXPECT_TRUE(until(5, [&] { return t.app().sceneName() == "Levels"; }));
}

// Entering the arena again after a victory in the same run starts a real fight: the moon is
// up, the barrier stands, the door is open and the boss sits at full health on his post.
TEST_F(PlayingTheBossArena, ASecondVisitAfterAVictoryFindsTheArenaAsItWas) {
    ASSERT_NO_FATAL_FAILURE(walkIn());
    endure(kStartDelay + 1);
    at("Oni_Lord")->get<enemies::EnemyMovement>()->Health = -1;
    endure(0.5f);
    ASSERT_FALSE(shown("Wall"));

    ASSERT_TRUE(t.loadScene("Story1")) << testing::PrintToString(t.errors());
    t.step(3);
    expectTheArenaUntouched();
    EXPECT_FLOAT_EQ(enemies::BossScript1::Health, 240);
    t.step(60);
    EXPECT_TRUE(shown("Arena/Moon"));
    EXPECT_TRUE(shown("Wall"));
}

// The program plays tests/fixtures/play/Story1.script from the arena's start: the approach
// with the cache on the high altar stone, the fight (the boss really shot down, every attack
// dodged or taken), the exit and the flag, and the level selection at the end.
TEST(Story1Run, TheScriptedPlayerBeatsTheBossAndReachesTheLevelSelection) {
    std::string dir = testing_support::makeTempFolder();
    auto r = testing_support::runProgram("--headless --dt 0.0166667 --scene Story1 --frames 3400 --seed 1 --data-dir " +
                                         dir + " --script " + std::string(POCKET_TEST_FIXTURES) +
                                         "/play/Story1.script");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string log = testing_support::readFile(dir + "/pocket-ronin.log");
    const auto levels = log.rfind("scene 'Levels' loaded");
    EXPECT_NE(levels, std::string::npos) << "the run never left for the level selection";
    EXPECT_EQ(log.find("scene 'Story1' loaded", log.find("scene 'Story1' loaded") + 1), std::string::npos)
        << "the player died on the way (the arena was loaded again)";
    testing_support::removeFolder(dir);
}
