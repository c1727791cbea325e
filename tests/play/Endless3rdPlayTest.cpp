#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "flow/BlockSpawner.h"
#include "host/draw/Camera.h"
#include "host/physics/Body.h"
#include "host/physics/Physics.h"
#include "host/ui/Text.h"
#include "player/FeetDetect.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/ScenePlayTest.h"

using host::Vec2;
using host::Vec3;

namespace {

// The rooftops in world units (tests/maps/RooftopMapTest.cpp checks the map). The pagoda's
// stone terrace, where the player starts under its first tier, runs from x 14.5 to 25.5 with
// its top at 2; the waves land in the valleys either side of it. Its four tiers are climbed
// up their west ends, each a tile thick and a unit narrower than the one below on either side.
constexpr float kTerraceFrom = 14.5f, kTerraceTo = 25.5f, kTerraceTop = 2;
constexpr float kTierWestEnd[] = {15.5f, 16.5f, 17.5f, 18.5f};
constexpr float kTierEastEnd[] = {24.5f, 23.5f, 22.5f, 21.5f};
constexpr float kTierTop[] = {4, 6.5f, 9, 11.5f};

// A player who holds the pagoda: on the terrace, keeps to the nearest enemy, stops short of
// it and throws when it stands still in sight; between waves climbs the pagoda for the chest
// the last wave dropped (15 shuriken), up the tiers' west ends with a double jump each, across
// the top and down the east side by stepping off.
class RooftopPlayer : public testing_support::ScenePlayTest {
protected:
    // From the title through the menus' rooftops button, as a player comes in.
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(enterFromTheMenu("Endless3rd"));
        // What is drawn is not what this test is about, and a frame costs far less without it.
        t.component<host::Camera>("Rig/Shake/Main Camera")->setEnabled(false);
        pc = player().get<player::PlayerController>();
        ASSERT_TRUE(pc);
    }
    flow::BlockSpawner& spawner() { return *t.component<flow::BlockSpawner>("BlockSpawner"); }

    host::Object* nearest(const char* tag) {
        host::Object* best = nullptr;
        float bestD = 1e9f;
        for (host::Object* e : t.app().findAllWithTag(tag)) {
            float d = host::distance(e->transform().position().xy(), where().xy());
            if (d < bestD) bestD = d, best = e;
        }
        return best;
    }
    bool grounded() const { return player::FeetDetect::CanShift; }
    float feet() { return where().y - 0.5f; }

    // Whether a throw from the player's hand (0.65 above the middle) reaches the enemy with
    // nothing of the level between.
    bool inSight(host::Object* e) {
        Vec2 from = where().xy() + Vec2{0, 0.65f};
        Vec2 d = e->transform().position().xy() - from;
        const host::Layers& l = t.app().layers();
        std::uint32_t pass = 0;
        for (const char* n : {"Player", "Enemy", "Pickup", "Bullet", "EnemyShot", "SwordPower"}) pass |= 1u << l.indexOf(n);
        return !t.app().service<host::Physics>()->raycast(from, d.normalized(), d.length(), pass);
    }
    void key(const char* k, bool down) {
        bool& held = k[0] == 'a' ? left_ : k[0] == 'd' ? right_ : jump_;
        if (down == held) return;
        if (down)
            t.input().keyDown(k);
        else
            t.input().keyUp(k);
        held = down;
    }
    // Walks towards x; true once there.
    bool walkTo(float x) {
        Vec3 p = where();
        key("a", x < p.x - 0.08f);
        key("d", x > p.x + 0.08f);
        return std::abs(x - p.x) <= 0.08f;
    }

    // One frame: throw if an enemy stands in sight, then the frame.
    void frame() {
        host::Object* e = nearest("Enemy");
        if (e && frames_ - lastThrow_ > 40) {
            // A throw flies to where the enemy is and takes 0.6 s: it waits for one that stands
            // still, and for the last throw to arrive.
            auto* b = e->get<host::Body>();
            bool steady = !b || b->velocity().length() < 1.5f;
            bool near = host::distance(e->transform().position().xy(), where().xy()) < 7.5f;
            if (steady && near && inSight(e)) {
                t.input().keyDown("space");
                lastThrow_ = frames_;
            }
        }
        t.step();
        if (frames_ == lastThrow_) t.input().keyUp("space");
        ++frames_;
    }
    bool over() { return flow::BlockSpawner::LevelT >= 5 || pc->Health < 1 || frames_ > 60 * 240; }

    // Fights from the terrace while enemies are about.
    void holdTheTerrace() {
        while (!over() && nearest("Enemy")) {
            host::Object* e = nearest("Enemy");
            Vec3 p = where(), q = e->transform().position();
            float dx = q.x - p.x;
            float goal = std::abs(dx) > 2.5f ? q.x - (dx > 0 ? 2.5f : -2.5f) : p.x;
            // Backs off one that comes too close, and jumps it if it still does.
            if (host::distance(q.xy(), p.xy()) < 1.6f) goal = p.x - (dx > 0 ? 2 : -2);
            goal = std::clamp(goal, kTerraceFrom + 0.4f, kTerraceTo - 0.4f);
            walkTo(goal);
            key("w", host::distance(q.xy(), p.xy()) < 1.3f && grounded() && frames_ % 20 < 2);
            frame();
        }
        key("w", false);
    }

    // Up from where the player stands to the tier `k`, by its west end.
    bool climbTo(int k) {
        for (int tier = 0; tier <= k && !over(); ++tier) {
            if (feet() > kTierTop[tier] - 0.2f) continue;
            // Stand just off the tier's end, on what is below it.
            while (!over() && !walkTo(kTierWestEnd[tier] - 0.32f)) frame();
            for (int settle = 0; settle < 4; ++settle) frame();
            // Jump, jump again near the top of the first, and drift in over the tier.
            key("a", false), key("d", false);
            key("w", true), frame(), key("w", false);
            int guard = 0;
            while (!over() && body().velocity().y > 1.5f && guard++ < 60) frame();
            key("w", true), frame(), key("w", false);
            guard = 0;
            while (!over() && feet() < kTierTop[tier] + 0.05f && guard++ < 60) frame();
            while (!over() && where().x < kTierWestEnd[tier] + 0.45f && guard++ < 90) key("d", true), frame();
            key("d", false);
            guard = 0;
            while (!over() && !grounded() && guard++ < 90) frame();
            for (int settle = 0; settle < 6; ++settle) frame();
            if (std::abs(feet() - kTierTop[tier]) > 0.1f) return false;
        }
        return true;
    }

    // Down the east side from the top tier to the tier `k` (-1: the terrace), stepping off each
    // end in turn.
    void stepDownEastTo(int k) {
        for (int tier = 3; tier > k && !over(); --tier) {
            int guard = 0;
            while (!over() && where().x < kTierEastEnd[tier] + 0.25f && guard++ < 120) key("d", true), frame();
            key("d", false);
            guard = 0;
            while (!over() && (!grounded() || body().velocity().y < -0.1f) && guard++ < 90) frame();
            for (int settle = 0; settle < 4; ++settle) frame();
        }
    }

    // Which tier a chest lies on (-1: none of them).
    static int tierOf(Vec3 chest) {
        for (int k = 0; k < 4; ++k)
            if (std::abs(chest.y - 0.19f - kTierTop[k]) < 0.1f) return k;
        return -1;
    }

    // Whether a chest still lies at c (the player's touch takes it away).
    bool chestAt(Vec3 c) {
        for (host::Object* o : t.app().findAllWithTag("Collect_Chest"))
            if (host::distance(o->transform().position().xy(), c.xy()) < 0.3f) return true;
        return false;
    }

    // Fetches a chest lying on the pagoda (taken on the way, perhaps), and comes back down to
    // the terrace.
    void fetch(Vec3 c) {
        const int k = tierOf(c);
        const bool west = c.x < kTierWestEnd[k] + 1.01f;
        if (!climbTo(west ? k : 3)) return;
        if (!west) {
            if (k < 3) stepDownEastTo(k);
            int guard = 0;
            while (!over() && chestAt(c) && guard++ < 120 && !walkTo(c.x)) frame();
        }
        key("a", false), key("d", false);
        for (int settle = 0; settle < 10; ++settle) frame();
        stepDownEastTo(-1);
        int guard = 0;
        while (!over() && guard++ < 200 && !walkTo(20)) frame();
        key("a", false), key("d", false);
    }

    player::PlayerController* pc = nullptr;
    int frames_ = 0, lastThrow_ = -100;
    bool left_ = false, right_ = false, jump_ = false;
};

}  // namespace

// The first three waves with the test host's fixed seed: the player ends them alive, and the
// HUD counts the fourth.
TEST_F(RooftopPlayer, OutlastsTheFirstThreeWaves) {
    while (!over()) {
        holdTheTerrace();
        if (over()) break;
        // Between waves: the chest up the pagoda, if one lies there, else the terrace's middle.
        host::Object* chest = nullptr;
        for (host::Object* c : t.app().findAllWithTag("Collect_Chest")) {
            auto* b = c->get<host::Body>();
            if (tierOf(c->transform().position()) >= 0 && (!b || b->velocity().length() < 0.05f)) chest = c;
        }
        if (chest && state::staticinfo::Ammo < 12) {
            fetch(chest->transform().position());
        } else {
            walkTo(20);
            frame();
        }
    }
    EXPECT_GE(flow::BlockSpawner::LevelT, 5) << "after " << frames_ / 60 << " s, at (" << where().x << ", " << where().y
                                              << ") with " << state::staticinfo::Ammo << " shuriken";
    EXPECT_GE(pc->Health, 1);
    EXPECT_FALSE(pc->DeadF);
    auto* level = t.component<host::Text>("Hud/Level");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->text(), "Level 4");
}

// A death on the rooftops ends the run on the end screen with the level reached; its Restart
// and the pause menu's bring the rooftops back from the start (this arena's own restart, not
// another's), its Menu goes home.
TEST_F(RooftopPlayer, AFallenRunEndsOnTheEndScreenWhoseButtonsRestartTheRooftopsOrGoHome) {
    ASSERT_TRUE(until(6, [&] { return spawner().Level >= 2; }));
    pc->Health = 0;
    ASSERT_TRUE(until(2, [&] { return t.path("EndScreen")->activeSelf(); }));
    EXPECT_EQ(t.app().sceneName(), "Endless3rd") << "a death in an arena keeps it on the end screen";
    const std::string score = t.component<host::Text>("EndScreen/Panel/Score")->text();
    EXPECT_NE(score.find("Level Reached: 2"), std::string::npos) << score;

    host::Object* before = t.path("BlockSpawner");
    press("EndScreen/Panel/Restart");
    t.step(2);
    ASSERT_EQ(t.app().sceneName(), "Endless3rd");
    EXPECT_NE(t.path("BlockSpawner"), before) << "the rooftops were not loaded again";
    EXPECT_EQ(spawner().Level, 1);
    pc = player().get<player::PlayerController>();
    EXPECT_EQ(pc->Health, 6);
    EXPECT_FALSE(t.path("EndScreen")->activeSelf());

    before = t.path("BlockSpawner");
    press("Hud/PauseButton");
    t.step();
    EXPECT_TRUE(t.path("Pause/PauseScreen")->activeSelf());
    press("Pause/PauseScreen/Restart");
    t.step(2);
    ASSERT_EQ(t.app().sceneName(), "Endless3rd");
    EXPECT_NE(t.path("BlockSpawner"), before);
    EXPECT_EQ(t.app().time().scale(), 1) << "the restarted rooftops run";

    pc = player().get<player::PlayerController>();
    pc->Health = 0;
    ASSERT_TRUE(until(2, [&] { return t.path("EndScreen")->activeSelf(); }));
    press("EndScreen/Panel/Menu");
    t.step(2);
    EXPECT_EQ(t.app().sceneName(), "Home");
}
