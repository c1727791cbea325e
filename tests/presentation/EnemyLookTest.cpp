/*
 * Checks which picture an enemy shows by running a small scene in a TestApp and reading the
 * walker's SpriteRenderer afterwards. The tests drive the walker through its other components, by
 * writing its Body's velocity or its EnemyMovement's Health, and must step the app before the
 * sprite can follow. Frames are a fixed 1/50 s, so step counts stand for times: 5 frames are 0.1
 * s.
 */
#include <gtest/gtest.h>

#include <string>

#include "enemies/EnemyMovement.h"
#include "host/draw/SpriteRenderer.h"
#include "host/physics/Body.h"
#include "presentation/EnemyLook.h"
#include "support/GameScenes.h"

namespace {

using presentation::EnemyLook;
using testing_support::TestApp;

// A walker standing on the floor at x = 4, not chasing, with the game's own frames; the
// player stands at x = 0. The enemy has no gravity so a test can set its velocity freely.
std::string enemyScene(const std::string& extraLook = "", float enemyX = 4) {
    // The walker is spliced into a larger scene text, hence the leading comma. extraLook lands
    // inside the EnemyLook object after its last field, so it must be empty or start with a comma
    // as well.
    return testing_support::playerScene(R"(,
      {"name": "Walker", "tag": "Enemy", "layer": "Enemy", "position": [)" + std::to_string(enemyX) + R"(, 3],
       "components": [
        {"type": "Body", "GravityScale": 0, "FixedRotation": true},
        {"type": "BoxShape", "Size": [0.4, 0.5]},
        {"type": "SpriteRenderer", "Picture": "enemies/walker_idle_0"},
        {"type": "RouteSeeker"},
        {"type": "EnemyMovement", "followEnabled": false, "Health": 1},
        {"type": "EnemyLook", "Idle": ["enemies/walker_idle_0", "enemies/walker_idle_1"],
         "Walk": ["enemies/walker_walk_0", "enemies/walker_walk_1", "enemies/walker_walk_2", "enemies/walker_walk_3"],
         "Air": "enemies/hopper_jump", "Attack": "enemies/gunner_aim", "Hit": "enemies/walker_hit",
         "DeathBurst": "t_burst")" + extraLook + R"(}]})");
}

// Wraps the game's setup instead of replacing it: base is copied out before o.setup is
// overwritten, and runs first. The added template gives the death burst a name that a test can
// count.
TestApp::Options options() {
    TestApp::Options o = testing_support::gameOptions(1.0f / 50);
    auto base = o.setup;
    o.setup = [base](host::App& app) {
        base(app);
        host::dataCatalog(app).putTemplate("t_burst", R"({"name": "Burst"})");
    };
    return o;
}

// Needs a living walker, since the component pointer is followed unchecked.
std::string shown(TestApp& t) {
    return t.component<host::SpriteRenderer>("Walker")->picture().name();
}

TEST(EnemyLook, ShowsThePoseOfWhatTheEnemyDoes) {
    struct Case {
        const char* what;
        host::Vec2 velocity;
        float healthLost;
        const char* picture;
    } cases[] = {
        {"standing", {0, 0}, 0, "enemies/walker_idle_0"},
        {"creeping below the walking speed", {0.3f, 0}, 0, "enemies/walker_idle_0"},
        {"walking", {2, 0}, 0, "enemies/walker_walk_0"},
        {"walking left", {-2, 0}, 0, "enemies/walker_walk_0"},
        {"in the air", {0, 3}, 0, "enemies/hopper_jump"},
        {"falling while walking", {2, -3}, 0, "enemies/hopper_jump"},
        {"hurt while walking", {2, 0}, 1, "enemies/walker_hit"},
    };
    // A fresh app for each case keeps one case's hit flash or pose out of the next.
    for (const Case& c : cases) {
        TestApp t(options());
        ASSERT_TRUE(t.loadSceneText(enemyScene())) << c.what;
        t.step(2);
        t.component<host::Body>("Walker")->setVelocity(c.velocity);
        // Subtracted from the current health, so the case needs no knowledge of the starting
        // amount.
        t.component<enemies::EnemyMovement>("Walker")->Health -= c.healthLost;
        t.step();
        EXPECT_EQ(shown(t), c.picture) << c.what;
    }
}

TEST(EnemyLook, FramesTakeTurnsAndAHitFlashPasses) {
    TestApp t(options());
    ASSERT_TRUE(t.loadSceneText(enemyScene(R"(, "IdleFrameSeconds": 0.1, "HitSeconds": 0.1)")));
    t.step();
    EXPECT_EQ(shown(t), "enemies/walker_idle_0");
    t.step(5);  // 0.1 s on
    EXPECT_EQ(shown(t), "enemies/walker_idle_1");
    t.component<enemies::EnemyMovement>("Walker")->Health = 5;  // still hurt: 6 before
    t.step();
    EXPECT_EQ(shown(t), "enemies/walker_hit");
    // The flash is checked on both sides of its 0.1 s: still there 0.08 s after it first showed,
    // gone at 0.12 s.
    t.step(4);
    EXPECT_EQ(shown(t), "enemies/walker_hit");
    t.step(2);
    EXPECT_EQ(shown(t), "enemies/walker_idle_0") << "the flash is over and the idle loop starts again";
    EXPECT_EQ(t.component<EnemyLook>("Walker")->pose(), EnemyLook::Pose::Idle);
}

TEST(EnemyLook, ADeadEnemyLeavesOneBurstWhereItStood) {
    TestApp t(options());
    ASSERT_TRUE(t.loadSceneText(enemyScene()));
    t.step(2);
    // Copied now, because the walker and its transform are gone by the time the burst is compared.
    host::Vec3 at = t.path("Walker")->transform().position();
    t.component<enemies::EnemyMovement>("Walker")->Health = -1;
    // Several frames, so that a burst spawned again on a later frame would spoil the count of one.
    t.step(3);
    EXPECT_EQ(t.path("Walker"), nullptr);
    auto bursts = t.named("Burst");
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_FLOAT_EQ(bursts[0]->transform().position().x, at.x);
    EXPECT_FLOAT_EQ(bursts[0]->transform().position().y, at.y);

    // A scene that ends takes its enemies with it: that is no death.
    TestApp other(options());
    ASSERT_TRUE(other.loadSceneText(enemyScene()));
    other.step(2);
    ASSERT_TRUE(other.loadSceneText(R"({"objects": []})", "Empty"));
    other.step();
    EXPECT_TRUE(other.named("Burst").empty());
}

TEST(EnemyLook, AShooterShowsItsAttackAndFacesThePlayer) {
    struct Case {
        const char* what;
        float enemyX;
        // A negative scale already mirrors the sprite, so the flip must allow for it: with the
        // player on the left, scale 1 needs a flip and scale -1 needs none.
        float scaleX;
        bool flipped;
    } cases[] = {
        {"the player on its left", 4, 1, true},
        {"the player on its right", -4, 1, false},
        {"mirrored already, the player on its left", 4, -1, false},
    };
    for (const Case& c : cases) {
        TestApp t(options());
        std::string scene = enemyScene(R"(, "FacePlayer": true, "AttackSeconds": 0.2)", c.enemyX);
        // A gunner that fires every half second once it has seen the player.
        scene.replace(scene.find(R"({"type": "EnemyLook")"), 0,
                      R"({"type": "EnemyBulletCont", "Selection": 1, "Delay": 0.5}, )");
        ASSERT_TRUE(t.loadSceneText(scene)) << c.what;
        t.path("Walker")->transform().setLocalScale({c.scaleX, 1, 1});
        t.step(3);
        EXPECT_EQ(t.component<host::SpriteRenderer>("Walker")->flipX(), c.flipped) << c.what;
        t.step(25);  // past the first shot, 0.5 s in
        EXPECT_EQ(shown(t), "enemies/gunner_aim") << c.what;
        // 40 frames in all, or 0.8 s: the pose from the shot at about 0.5 s has run its 0.2 s, and
        // the next shot, near 1 s, is still to come.
        t.step(12);
        EXPECT_EQ(shown(t), "enemies/walker_idle_0") << c.what << ": the pose lasts its time";
    }
}

}  // namespace
