#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "flow/BlockSpawner.h"
#include "host/draw/Camera.h"
#include "host/physics/Physics.h"
#include "host/ui/Text.h"
#include "player/FeetDetect.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/ScenePlayTest.h"

using host::Vec2;

namespace {

// The forest's start (tests/maps/BambooMapTest.cpp checks the map): the player's feet on the
// valley floor at x 12, between the stone steps and the gully.
constexpr Vec2 kStart{12, 0};

class PlayingTheForest : public testing_support::ScenePlayTest {
protected:
    player::PlayerController& controller() { return *player().get<player::PlayerController>(); }
    bool endScreenShows() {
        host::Object* s = t.path("EndScreen");
        return s && s->activeInHierarchy();
    }
    std::string levelText() {
        auto* text = t.component<host::Text>("Hud/Level");
        return text ? text->text() : "(no level text)";
    }

    // A player played by keys alone, one decision a frame: it makes for the nearest enemy,
    // jumps what it runs into (steps, trunks) and towards an enemy above it (twice, the second
    // at the top of the first), coming out from under a platform first; it stands and fires
    // once it has a clear line to an enemy close enough to hit, and jumps when one is on top
    // of it. It picks up what it runs over.
    class Fighter {
    public:
        explicit Fighter(PlayingTheForest& test) : s_(test) {}

        void think() {
            ++sinceShot_;
            ++sinceJump_;
            const Vec2 me = s_.where().xy();
            host::Object* enemy = nullptr;
            float distance = 1e9f;
            for (host::Object* e : s_.t.app().findAllWithTag("Enemy")) {
                float d = host::distance(me, e->transform().position().xy());
                if (d < distance) {
                    distance = d;
                    enemy = e;
                }
            }
            const bool grounded = player::FeetDetect::CanShift;
            stillFrames_ = std::abs(me.x - lastX_) < 0.02f ? stillFrames_ + 1 : 0;
            lastX_ = me.x;
            bool jump = false;
            if (!enemy) {
                hold("");
            } else {
                const Vec2 at = enemy->transform().position().xy();
                const bool clear = clearLine({me.x, me.y + 0.65f}, at);  // shots leave 0.65 above the feet
                fire(clear && distance < 8 && sinceShot_ > 30 && state::staticinfo::Ammo > 0);
                float dx = at.x - me.x;
                // Under a platform with the enemy up on it: out from under it first, to the
                // nearer side open to the sky, and jump from there.
                const bool above = at.y - me.y > 1.2f && std::abs(dx) < 5;
                if (above && !openAbove(me.x)) {
                    for (float k = 0.5f; k < 4; k += 0.5f) {
                        const float side = dx > 0 ? 1.0f : -1.0f;
                        if (openAbove(me.x + side * k)) { dx = side * k; break; }
                        if (openAbove(me.x - side * k)) { dx = -side * k; break; }
                    }
                }
                if (!above && ((clear && distance < 5) || std::abs(dx) < 0.15f))
                    hold("");
                else
                    hold(dx > 0 ? "d" : "a");
                if (!held_.empty() && grounded && stillFrames_ > 3 && sinceJump_ > 10) jump = true;
                if (above && openAbove(me.x) && std::abs(dx) < 4 && grounded && sinceJump_ > 20) jump = true;
                if (distance < 1.5f && grounded && sinceJump_ > 20) jump = true;
            }
            if (jump) {
                s_.t.input().keyDown("w");
                sinceJump_ = 0;
            } else if (sinceJump_ == 2 || sinceJump_ == 16) {
                s_.t.input().keyUp("w");
            } else if (sinceJump_ == 14) {
                s_.t.input().keyDown("w");
            }
        }

    private:
        void hold(const std::string& key) {
            if (held_ == key) return;
            if (!held_.empty()) s_.t.input().keyUp(held_);
            if (!key.empty()) s_.t.input().keyDown(key);
            held_ = key;
        }
        void fire(bool now) {
            if (now) {
                s_.t.input().keyDown("space");
                sinceShot_ = 0;
            } else {
                s_.t.input().keyUp("space");
            }
        }
        // Room for a double jump over the feet at x.
        bool openAbove(float x) { return clearLine({x, s_.where().y + 0.6f}, {x, s_.where().y + 3.5f}); }
        // Nothing of the level between (figures, shots and pickups are passed).
        bool clearLine(Vec2 from, Vec2 to) {
            const host::Layers& layers = s_.t.app().layers();
            std::uint32_t pass = 0;
            for (const char* l : {"Player", "Enemy", "Pickup", "Bullet", "EnemyShot", "SwordPower"})
                pass |= 1u << layers.indexOf(l);
            const Vec2 d = to - from;
            return !s_.t.app().service<host::Physics>()->raycast(from, d.normalized(), d.length(), pass);
        }

        PlayingTheForest& s_;
        std::string held_;
        int sinceShot_ = 100, sinceJump_ = 100, stillFrames_ = 0;
        float lastX_ = 0;
    };
};

}  // namespace

// Into the forest from the menu; the waves begin about four seconds in, from the perches by the
// groves, and a player fighting by keys alone lives through the first three of them. The test
// host's random source is seeded (1), so the waves' rolls and chests come the same every run.
TEST_F(PlayingTheForest, AScriptedPlayerLivesThroughTheFirstThreeWaves) {
    ASSERT_NO_FATAL_FAILURE(enterFromTheMenu("Endless2nd"));
    t.step(30);
    EXPECT_NEAR(where().x, kStart.x, 0.1);
    EXPECT_NEAR(where().y, kStart.y + 0.5f, 0.05);
    EXPECT_FALSE(endScreenShows());
    EXPECT_EQ(flow::BlockSpawner::LevelT, 1);
    EXPECT_TRUE(t.app().findAllWithTag("Enemy").empty());
    ASSERT_TRUE(until(5, [&] { return !t.app().findAllWithTag("Enemy").empty(); }));
    t.step();  // the published level follows a frame later
    EXPECT_EQ(flow::BlockSpawner::LevelT, 2);

    // Nothing from here on is about what is drawn, and frames cost far less without it.
    t.component<host::Camera>("Rig/Shake/Main Camera")->setEnabled(false);
    Fighter fighter(*this);
    const float coins = state::staticinfo::Coin;
    const bool reached = until(90, [&] {
        fighter.think();
        return flow::BlockSpawner::LevelT >= 4 || controller().Health < 1;
    });
    ASSERT_TRUE(reached) << "the waves stalled at level " << flow::BlockSpawner::LevelT << " with the player at "
                         << where().x << ", " << where().y;
    EXPECT_GE(flow::BlockSpawner::LevelT, 4);
    EXPECT_GE(controller().Health, 1) << "dead at level " << flow::BlockSpawner::LevelT;
    t.step(2);
    EXPECT_EQ(levelText(), "Level 3");
    EXPECT_FALSE(endScreenShows());
    // Two waves cleared: at least one enemy shot down for its coins (the rest may have been
    // taken by touch, which pays nothing).
    EXPECT_GE(state::staticinfo::Coin, coins + 50);
}

// Both restart buttons, the pause menu's and the end screen's, bring the forest back from its
// beginning: a new scene with the player at the start and the waves not yet begun.
TEST_F(PlayingTheForest, BothRestartButtonsBringTheForestBackFromTheStart) {
    enum class Way { PauseMenu, EndScreen };
    struct Case {
        const char* name;
        Way way;
        const char* button;
    };
    const Case cases[] = {{"from the pause menu", Way::PauseMenu, "Pause/PauseScreen/Restart"},
                          {"from the end screen", Way::EndScreen, "EndScreen/Panel/Restart"}};
    ASSERT_NO_FATAL_FAILURE(enterFromTheMenu("Endless2nd"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        t.component<host::Camera>("Rig/Shake/Main Camera")->setEnabled(false);  // nothing here is about the picture
        // Into the first wave, away from the start.
        t.input().keyDown("d");
        t.stepSeconds(5);
        t.input().keyUp("d");
        ASSERT_EQ(flow::BlockSpawner::LevelT, 2);
        ASSERT_GT(where().x, kStart.x + 2);
        if (c.way == Way::PauseMenu) {
            press("Hud/PauseButton");
            t.step();
            EXPECT_EQ(t.app().time().scale(), 0) << "the pause menu did not freeze the game";
        } else {
            controller().Health = 0.5f;  // what a last hit leaves
            EXPECT_TRUE(until(1.5f, [&] { return endScreenShows(); }));
        }
        host::Object* button = t.path(c.button);
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->activeInHierarchy());
        press(c.button);
        t.step(3);
        ASSERT_EQ(t.app().sceneName(), "Endless2nd");
        EXPECT_EQ(t.app().time().scale(), 1) << "the game left frozen";
        EXPECT_NEAR(where().x, kStart.x, 0.1);
        EXPECT_EQ(controller().Health, 6);
        EXPECT_FALSE(endScreenShows());
        EXPECT_EQ(flow::BlockSpawner::LevelT, 1);
        EXPECT_TRUE(t.app().findAllWithTag("Enemy").empty());
    }
}
