#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "enemies/EnemyMovement.h"
#include "flow/BlockSpawner.h"
#include "host/draw/Camera.h"
#include "host/physics/Body.h"
#include "host/physics/Physics.h"
#include "host/ui/Text.h"
#include "player/FeetDetect.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/ScenePlayTest.h"
#include "support/TestApp.h"

using host::Vec2;

namespace {

// The courtyard (tests/maps/CourtyardMapTest.cpp checks its geometry): a floor from x 12 to
// 24 between two halls that climb in half-unit steps to balconies at 5 before the gates in
// the side walls (x 0 and 36), where the enemies come in.
constexpr float kMiddle = 18;
constexpr float kLeftPerch = 2.75f, kRightPerch = 36 - 2.75f;  // the top step below each balcony

// A player at the keys: holds A or D towards a spot, jumps the steps on the way, and taps
// the fire key whenever the enemy the shot will fly at (the nearest) is in plain sight and
// near enough to hit. Chasers are met in the middle of the yard; a gunner who keeps to his
// gate is fought from the top of that hall's stairs.
class PlayingTheCourtyard : public testing_support::ScenePlayTest {
protected:
    // From the title through the menus' courtyard button, as a player comes in.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(enterFromTheMenu("Endless"));
        // What is drawn is not what this test is about, and a frame costs a tenth without it.
        t.component<host::Camera>("Rig/Shake/Main Camera")->setEnabled(false);
    }

    host::Physics& physics() { return *t.app().service<host::Physics>(); }
    player::PlayerController& pc() { return *player().get<player::PlayerController>(); }
    flow::BlockSpawner& spawner() { return *t.path("BlockSpawner")->get<flow::BlockSpawner>(); }
    std::uint32_t passable() {
        const host::Layers& l = t.app().layers();
        std::uint32_t m = 0;
        for (const char* name : {"Player", "Enemy", "Bullet", "EnemyShot", "Pickup", "SwordPower"})
            if (l.indexOf(name) >= 0) m |= 1u << l.indexOf(name);
        return m;
    }
    // The ground's top under x: the yard has nothing overhead, so a ray from the ceiling finds it.
    float groundAt(float x) {
        auto hit = physics().raycast({x, 12.4f}, {0, -1}, 20, passable());
        return hit ? hit->point.y : 0;
    }
    bool clearLine(Vec2 a, Vec2 b) {
        Vec2 d = b - a;
        float len = d.length();
        return len < 0.01f || !physics().raycast(a, d / len, len, passable());
    }
    host::Object* nearestEnemy() {
        host::Object* best = nullptr;
        float bestDistance = std::numeric_limits<float>::infinity();
        for (host::Object* e : t.app().findAllWithTag("Enemy")) {
            float d = host::distance(e->transform().position(), where());
            if (d < bestDistance) {
                bestDistance = d;
                best = e;
            }
        }
        return best;
    }
    static bool keepsItsPlace(host::Object& enemy) {
        auto* m = enemy.get<enemies::EnemyMovement>();
        return m && !m->followEnabled;
    }

    // One frame of play.
    void play() {
        const Vec2 me = where().xy();
        const float feet = me.y - 0.5f;
        const bool grounded = player::FeetDetect::CanShift;
        host::Object* target = nearestEnemy();

        // Where to stand: under a gunner's gate, or in the middle of the yard.
        float goal = kMiddle;
        for (host::Object* e : t.app().findAllWithTag("Enemy"))
            if (keepsItsPlace(*e)) goal = e->transform().position().x < kMiddle ? kLeftPerch : kRightPerch;
        const float gap = goal - me.x;
        const bool right = gap > 0;
        t.input().keyUp(right ? "a" : "d");
        if (std::abs(gap) > 0.25f) {
            t.input().keyDown(right ? "d" : "a");
            // A step ahead: jump it.
            const float ahead = groundAt(me.x + (right ? 0.45f : -0.45f));
            if (grounded && ahead > feet + 0.1f && sinceJump_ > 12) {
                t.input().keyDown("w");
                sinceJump_ = 0;
            }
        } else {
            t.input().keyUp(right ? "d" : "a");
        }
        if (sinceJump_ == 1) t.input().keyUp("w");
        ++sinceJump_;

        // Fire at the nearest enemy when a shot can reach it: in sight, near, and not in the
        // middle of a leap (the shot flies at where it is now and takes 0.6 s to arrive), one
        // shuriken in flight at a time.
        if (sinceShot_ == 1) t.input().keyUp("space");
        ++sinceShot_;
        if (target && sinceShot_ > 40 && state::staticinfo::Ammo > 0) {
            const Vec2 aim = target->transform().position().xy();
            const Vec2 from{me.x, me.y + 0.65f};
            const host::Body* b = target->get<host::Body>();
            const bool steady = !b || b->type() != host::BodyType::Dynamic ||
                                (std::abs(b->velocity().y) < 0.8f && aim.y - groundAt(aim.x) < 0.8f);
            const float reach = keepsItsPlace(*target) ? 7.0f : 4.5f;
            const bool pointBlank = host::distance(aim, me) < 1.5f;
            if (host::distance(aim, me) < reach && (steady || pointBlank) && clearLine(from, aim)) {
                t.input().keyDown("space");
                sinceShot_ = 0;
                ++shots_;
            }
        }
    }

    int sinceJump_ = 100, sinceShot_ = 100, shots_ = 0;
};

}  // namespace

// Three waves with a fixed seed: a kappa or a tanuki from each gate, then tanuki and gunners.
// The player meets the chasers in the middle and climbs to a gunner's gate to fire at him,
// and is still standing, with hit points to spare, when the fourth wave comes.
TEST_F(PlayingTheCourtyard, APlayerAtTheKeysOutlastsTheFirstThreeWaves) {
    const int maxFrames = 60 * 150;
    int frame = 0;
    int mostEnemies = 0;
    for (; frame < maxFrames && spawner().Level < 5; ++frame) {
        play();
        t.step();
        mostEnemies = std::max(mostEnemies, static_cast<int>(t.app().findAllWithTag("Enemy").size()));
        if (!t.app().find("Player_Obj")) break;
    }
    ASSERT_TRUE(t.app().find("Player_Obj")) << "the player fell at level " << spawner().Level;
    EXPECT_GE(spawner().Level, 5) << "after " << frame / 60 << " s, with " << t.app().findAllWithTag("Enemy").size()
                                  << " enemies left and " << state::staticinfo::Ammo << " shuriken";
    EXPECT_GE(flow::BlockSpawner::LevelT, 4);
    EXPECT_GE(pc().Health, 1);
    EXPECT_GE(mostEnemies, 1) << "no enemy ever came";
    EXPECT_GT(shots_, 0);
    // The HUD shows the wave under way, one behind the level counter.
    t.step();
    std::string shown = "Level ";
    shown += std::to_string(spawner().Level - 1);
    EXPECT_EQ(t.component<host::Text>("Hud/Level")->text(), shown);
}

// The cache over the right balcony: one jump from the balcony falls short of it, the second
// jump at the top of the first takes it, a hundred shuriken. (Before the first wave comes.)
TEST_F(PlayingTheCourtyard, TheCacheOverTheRightBalconyTakesTheDoubleJump) {
    host::Object* cache = t.app().findWithTag("Collect_Coin1");
    ASSERT_TRUE(cache);
    const float x = cache->transform().position().x;
    body().setPosition({x, 5.5f});
    body().setVelocity({0, 0});
    ASSERT_TRUE(until(1, [&] { return player::FeetDetect::CanShift; }));
    const float ammo = state::staticinfo::Ammo;
    tap("w");
    ASSERT_TRUE(until(1, [&] { return body().velocity().y <= 0; }));
    EXPECT_TRUE(t.app().findWithTag("Collect_Coin1")) << "one jump reached it";
    tap("w");
    ASSERT_TRUE(until(1.5f, [&] { return !t.app().findWithTag("Collect_Coin1"); })) << "the top of the jump " << where().y;
    EXPECT_EQ(state::staticinfo::Ammo, ammo + 100);
    EXPECT_LT(t.app().time().now(), 3) << "the first wave came first";
}

// A death in the yard ends the run on the end screen with the level reached; its Restart and
// the pause menu's bring the yard back from the start, its Menu goes home.
TEST_F(PlayingTheCourtyard, AFallenRunEndsOnTheEndScreenWhoseButtonsRestartTheYardOrGoHome) {
    ASSERT_TRUE(until(6, [&] { return spawner().Level >= 2; }));
    pc().Health = 0;
    ASSERT_TRUE(until(2, [&] { return t.path("EndScreen")->activeSelf(); }));
    EXPECT_EQ(t.app().sceneName(), "Endless") << "a death in an arena keeps it on the end screen";
    const std::string score = t.component<host::Text>("EndScreen/Panel/Score")->text();
    EXPECT_NE(score.find("Level Reached: 2"), std::string::npos) << score;

    host::Object* before = t.path("BlockSpawner");
    press("EndScreen/Panel/Restart");
    t.step(2);
    ASSERT_EQ(t.app().sceneName(), "Endless");
    EXPECT_NE(t.path("BlockSpawner"), before) << "the yard was not loaded again";
    EXPECT_EQ(spawner().Level, 1);
    EXPECT_EQ(pc().Health, 6);
    EXPECT_FALSE(t.path("EndScreen")->activeSelf());

    before = t.path("BlockSpawner");
    press("Hud/PauseButton");
    t.step();
    EXPECT_TRUE(t.path("Pause/PauseScreen")->activeSelf());
    press("Pause/PauseScreen/Restart");
    t.step(2);
    ASSERT_EQ(t.app().sceneName(), "Endless");
    EXPECT_NE(t.path("BlockSpawner"), before);
    EXPECT_EQ(t.app().time().scale(), 1) << "the restarted yard runs";

    pc().Health = 0;
    ASSERT_TRUE(until(2, [&] { return t.path("EndScreen")->activeSelf(); }));
    press("EndScreen/Panel/Menu");
    t.step(2);
    EXPECT_EQ(t.app().sceneName(), "Home");
}
