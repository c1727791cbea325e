#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/BossDoor1.h"
#include "enemies/BossScript1.h"
#include "host/data/SceneData.h"
#include "host/draw/AnimationPlayer.h"
#include "host/physics/Body.h"
#include "support/GameScenes.h"

using enemies::BossDoor1;
using enemies::BossScript1;
using testing_support::TestApp;

namespace {

constexpr float kFrame = 0.02f;

// A boss arena reduced to its working parts: the controller, the boss's post and its glow,
// the boss, the arena pieces the defeat switches, the door with its trigger and its two
// animation players, and the player (a weightless body at x = 100) to aim at.
std::string arenaScene(const std::string& controllerValues) {
    return R"({"objects": [
      {"name": "Arena", "components": [{"type": "BossScript1", "BossPlacement": "Throne", "Boss": "BossBody",
        "anim": "Throne/Glow", "A1": "t_sky", "A2": "t_ground", "Wall": "Wall", "Moon": "Moon", "Light": "Light")" +
           controllerValues + R"(}]},
      {"name": "Throne", "children": [{"name": "Glow", "components": [{"type": "AnimationPlayer", "Animation": "stage_cues"}]}]},
      {"name": "BossBody", "position": [60, 3]},
      {"name": "Wall"}, {"name": "Moon"}, {"name": "Light", "active": false},
      {"name": "Door", "active": false},
      {"name": "Stage", "components": [{"type": "AnimationPlayer", "Animation": "stage_cues"}]},
      {"name": "DoorAnim", "components": [{"type": "AnimationPlayer", "Animation": "stage_cues", "Enabled": false}]},
      {"name": "DoorTrigger", "components": [{"type": "BoxShape", "Size": [2, 4], "Trigger": true},
        {"type": "BossDoor1", "BossScript1": "Arena", "Door": "Door", "anim": "Stage", "dnim": "DoorAnim"}]},
      {"name": "Player_Obj", "tag": "Player", "position": [100, 0.5], "components": [
        {"type": "Body", "GravityScale": 0}, {"type": "BoxShape", "Size": [0.5, 1]}]},
      {"name": "Kappa", "tag": "Enemy", "position": [-30, 0.5], "components": [
        {"type": "Body", "GravityScale": 0}, {"type": "BoxShape", "Size": [0.5, 0.5]}]},
      {"name": "Stray shot", "position": [-40, 0.5], "components": [
        {"type": "Body", "GravityScale": 0}, {"type": "CircleShape", "Radius": 0.1}]}
    ]})";
}

struct Arena {
    TestApp t;

    explicit Arena(const std::string& controllerValues = "", float health = BossScript1::kStartHealth)
        : t(options()) {
        t.putTemplate("t_sky", R"({"name": "Sky strike", "tag": "Attack_1"})");
        t.putTemplate("t_ground", R"({"name": "Ground wave", "tag": "Attack_2"})");
        BossScript1::Health = health;
        if (!t.loadSceneText(arenaScene(controllerValues))) ADD_FAILURE() << testing::PrintToString(t.errors());
    }
    static TestApp::Options options() {
        TestApp::Options o = testing_support::gameOptions(kFrame);
        o.extraAssetRoots = {POCKET_TEST_FIXTURES};
        return o;
    }
    BossScript1& boss() { return *t.component<BossScript1>("Arena"); }
    host::Object* object(const char* path) { return t.path(path); }
    bool shown(const char* path) { return object(path)->activeSelf(); }
    std::size_t skyStrikes() { return t.named("Sky strike").size(); }
    std::size_t groundWaves() { return t.named("Ground wave").size(); }
    std::size_t attacks() { return skyStrikes() + groundWaves(); }
    // Moves an object (with its body) to a point and runs the frame that sees it there.
    void put(const char* name, host::Vec3 at) {
        object(name)->get<host::Body>()->setVelocity({});
        object(name)->transform().setPosition(at);
        t.step();
    }
    // Wakes the encounter straight away with the given first mode.
    void wake(int mode) {
        t.random().pushInt(mode);
        boss().wake();
    }
};

}  // namespace

TEST(BossDoor1, OnlyThePlayerWalkingInStartsTheFightAndOnlyOnce) {
    struct Case {
        const char* walker;
        bool starts;
    };
    for (Case c : {Case{"Player_Obj", true}, Case{"Kappa", false}, Case{"Stray shot", false}}) {
        SCOPED_TRACE(c.walker);
        Arena a;
        a.t.step();
        a.t.random().pushInt(2);
        a.put(c.walker, {0, 0.5f, 0});
        a.t.step();
        EXPECT_EQ(a.boss().CanStart, c.starts);
        EXPECT_EQ(a.boss().CanTime, c.starts);
        EXPECT_EQ(a.boss().Selection, c.starts ? 2 : 0);
        EXPECT_EQ(a.shown("Door"), c.starts);
        EXPECT_EQ(a.t.component<host::AnimationPlayer>("DoorAnim")->enabled(), c.starts);
        EXPECT_EQ(a.t.component<host::AnimationPlayer>("Stage")->stateName(), c.starts ? "Boss1" : "default");
        EXPECT_EQ(a.object("DoorTrigger") != nullptr, !c.starts) << "the trigger takes itself away";
        if (!c.starts) continue;
        // Walking out and in again: the trigger is gone, nothing is drawn or restarted.
        a.t.random().pushInt(1);
        a.put(c.walker, {20, 0.5f, 0});
        a.put(c.walker, {0, 0.5f, 0});
        EXPECT_EQ(a.t.random().queuedInts(), 1u);
        EXPECT_EQ(a.boss().Selection, 2);
    }
}

TEST(BossScript1, StartsFromFixedValuesWhateverTheSceneHolds) {
    Arena a(R"(, "Setter": 5, "Selection": 3)");
    EXPECT_EQ(a.boss().Setter, 5) << "before the first frame";
    a.t.step();
    EXPECT_EQ(a.boss().Setter, 1);
    EXPECT_EQ(a.boss().Delay, 1);
    EXPECT_EQ(a.boss().Wave, 5);
    a.t.random().pushInt(1);
    a.boss().startboss();
    EXPECT_TRUE(a.boss().CanStart);
    EXPECT_TRUE(a.boss().CanTime);
    EXPECT_EQ(a.boss().Selection, 1);
}

// Below 1 the arena turns, every frame while it holds, woken or not; 1 itself is not a defeat.
TEST(BossScript1, TheArenaTurnsOnceTheBossHealthIsBelowOne) {
    struct Case {
        float health;
        bool turned;
    };
    for (Case c : {Case{600, false}, Case{1, false}, Case{0.5f, true}, Case{-12, true}}) {
        SCOPED_TRACE(c.health);
        Arena a;
        a.t.step();
        BossScript1::Health = c.health;
        a.t.step();
        EXPECT_EQ(a.shown("Moon"), !c.turned);
        EXPECT_EQ(a.shown("Light"), c.turned);
        EXPECT_EQ(a.shown("Wall"), !c.turned);
        // Something else putting the moon back sees it set again in the next frame.
        a.object("Moon")->setActive(true);
        a.t.step();
        EXPECT_EQ(a.shown("Moon"), !c.turned);
    }
}

TEST(BossScript1, TheAttacksGoOnAfterTheDefeat) {
    Arena a(R"(, "DelayTimer": -1)");
    a.t.step();
    a.wake(2);
    BossScript1::Health = 0;
    a.t.stepSeconds(2.1f);
    EXPECT_FALSE(a.shown("Moon"));
    EXPECT_EQ(a.skyStrikes(), 2u);
}

TEST(BossScript1, NoAttackBeforeTheStartDelayHasRunOut) {
    Arena a(R"(, "DelayTimer": 2)");
    a.t.step();
    a.wake(1);
    a.t.stepSeconds(2.0f - kFrame);
    EXPECT_FALSE(a.boss().CanFight);
    EXPECT_EQ(a.boss().Delay, 1) << "the attack countdown waits for the fight";
    a.t.stepSeconds(1.0f);
    EXPECT_TRUE(a.boss().CanFight);
    EXPECT_EQ(a.attacks(), 0u);
    a.t.stepSeconds(0.1f);
    EXPECT_EQ(a.groundWaves(), 1u) << "the first a second after the delay";
}

// With the player at x = 100: mode 1 sends its wave from 83.2 to the player's left on the
// ground line and snaps the boss back to its post; mode 2 strikes from height 7 over the
// player. Each attack of mode 1 puts the boss back, wherever it has gone since.
TEST(BossScript1, AttacksStartWhereTheArenaSaysAroundThePlayer) {
    struct Case {
        int mode;
        const char* attack;
        host::Vec3 at;
        bool bossBack;
    };
    for (Case c : {Case{1, "Ground wave", {16.8f, 0, 0}, true}, Case{2, "Sky strike", {100, 7, 0}, false}}) {
        SCOPED_TRACE(c.mode);
        Arena a(R"(, "DelayTimer": -1)");
        a.t.step();
        a.wake(c.mode);
        a.t.stepSeconds(1.01f);
        std::vector<host::Object*> made = a.t.named(c.attack);
        ASSERT_EQ(made.size(), 1u);
        EXPECT_NEAR(made[0]->transform().position().x, c.at.x, 1e-4f);
        EXPECT_EQ(made[0]->transform().position().y, c.at.y);
        EXPECT_EQ(made[0]->transform().rotation(), 0);
        host::Vec3 boss = a.object("BossBody")->transform().position();
        EXPECT_EQ(boss.x == 88.86f && boss.y == 0, c.bossBack);
        EXPECT_EQ(a.shown("Throne"), !c.bossBack);
        EXPECT_EQ(a.t.component<host::AnimationPlayer>("Throne/Glow")->enabled(), !c.bossBack);
        if (c.mode == 1) {
            EXPECT_NEAR(a.boss().Ground.x, 16.8f, 1e-4f);
            EXPECT_EQ(a.boss().Ground.y, 0);
            a.object("BossBody")->transform().setPosition({70, 4, 0});
            a.t.stepSeconds(1.1f);
            EXPECT_EQ(a.object("BossBody")->transform().position(), (host::Vec3{88.86f, 0, 0}));
        } else {
            EXPECT_EQ(a.boss().Ground1, (host::Vec2{100, 7}));
        }
    }
}

// The door's mode holds while the wave clock runs from 5 to below 1; from then on a mode is
// drawn in every frame, the pause mode stops the shared countdown and the next attack
// mode takes it up where it stood.
TEST(BossScript1, TheDoorsModeHoldsForFourSecondsThenEveryFrameDrawsOne) {
    Arena a(R"(, "DelayTimer": -1)");
    a.t.step();
    a.wake(2);
    a.t.stepSeconds(3.99f);
    EXPECT_EQ(a.skyStrikes(), 3u);
    EXPECT_EQ(a.t.random().queuedInts(), 0u);
    EXPECT_GT(a.boss().Wave, 1);

    // The wave clock goes below 1 in the frame after 4 s: the first draw, and then one in
    // every frame, all of them the pause.
    float held = a.boss().Delay;
    for (int i = 0; i < 61; ++i) a.t.random().pushInt(3);
    a.t.step(61);
    EXPECT_EQ(a.t.random().queuedInts(), 0u) << "a draw in every frame";
    EXPECT_EQ(a.boss().Wave, 1);
    EXPECT_EQ(a.boss().Selection, 3);
    EXPECT_EQ(a.boss().Delay, held) << "the pause holds the countdown";
    EXPECT_EQ(a.attacks(), 3u);

    // Then mode 1 in every frame: the countdown goes on from where it was.
    int frames = 0;
    while (a.groundWaves() == 0 && frames < 100) {
        a.t.random().pushInt(1);
        a.t.step();
        ++frames;
    }
    EXPECT_EQ(frames, static_cast<int>(held / kFrame) + 1);
    EXPECT_EQ(a.boss().Delay, 1);
}

TEST(BossScript1, AMissingPieceIsSkippedAndTheRestGoesOn) {
    {
        SCOPED_TRACE("no player: the mode step waits");
        Arena a(R"(, "DelayTimer": -1)");
        a.t.step();
        a.t.app().remove(*a.object("Player_Obj"));
        a.t.step();
        a.wake(2);
        a.t.stepSeconds(2);
        EXPECT_EQ(a.boss().Delay, 1);
        EXPECT_EQ(a.attacks(), 0u);
    }
    {
        SCOPED_TRACE("no boss, no glow, no attack template");
        Arena a(R"(, "DelayTimer": -1, "A2": "")");
        a.t.step();
        a.t.app().remove(*a.object("BossBody"));
        a.t.app().remove(*a.object("Throne/Glow"));
        a.wake(1);
        a.t.stepSeconds(1.01f);
        EXPECT_FALSE(a.shown("Throne"));
        EXPECT_EQ(a.boss().Delay, 1) << "the countdown starts again";
        EXPECT_EQ(a.attacks(), 0u);
    }
}

// The class-wide health outlives the arena. A second visit in the same run must not open
// with the arena already turned by the health the last fight ended on.
TEST(BossScript1, ASecondFightStartsAtFullHealth) {
    Arena a("", 0.25f);
    a.t.step();
    EXPECT_EQ(BossScript1::Health, BossScript1::kStartHealth);
    EXPECT_TRUE(a.shown("Moon"));
    EXPECT_TRUE(a.shown("Wall"));
    EXPECT_FALSE(a.shown("Light"));
}
