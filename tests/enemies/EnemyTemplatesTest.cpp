#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/EnemyBulletCont.h"
#include "enemies/EnemyMovement.h"
#include "host/physics/Body.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/TestApp.h"

namespace {

using testing_support::TestApp;

// The game's own enemy templates, each alone with the game's own player in a walled room:
// each attacks in its own way (a chaser's attack ends in its touch, which costs the player a
// health point and takes the enemy away unpaid) and dies to the player's shuriken for 50
// coins.
struct Kind {
    const char* templ;
    const char* name;
    bool chases;        // walks up to the player
    bool lunges;        // its attack flings its body at the player
    bool shoots;        // makes projectiles tagged "EnemyBullet"
};

void PrintTo(const Kind& k, std::ostream* os) { *os << k.templ; }

std::string room(const std::string& enemy, const std::string& set = "", float playerX = -2, float enemyX = 3) {
    return R"({"objects": [
      {"name": "Floor", "tag": "Obstacle", "position": [0, -0.5], "components": [{"type": "BoxShape", "Size": [30, 1]}]},
      {"name": "Ceiling", "tag": "Obstacle", "position": [0, 8.5], "components": [{"type": "BoxShape", "Size": [30, 1]}]},
      {"name": "Left", "tag": "Obstacle", "position": [-15.5, 4], "components": [{"type": "BoxShape", "Size": [1, 10]}]},
      {"name": "Right", "tag": "Obstacle", "position": [15.5, 4], "components": [{"type": "BoxShape", "Size": [1, 10]}]},
      {"name": "Weapons", "components": [{"type": "WeaponController"}]},
      {"template": "player", "position": [)" +
           std::to_string(playerX) + R"(, 0.5]},
      {"template": ")" + enemy + R"(", "position": [)" + std::to_string(enemyX) + ", 0.6]" + set + "}]}";
}

class EnemyTemplates : public testing::TestWithParam<Kind> {};

TEST_P(EnemyTemplates, AttackInTheirOwnWayAndDieToShuriken) {
    const Kind& k = GetParam();
    TestApp::Options options;
    options.services = true;
    TestApp t(options);
    state::staticinfo::Guns = {3, 4};  // what the game-state holder gives every player
    ASSERT_TRUE(t.loadSceneText(room(k.templ))) << testing::PrintToString(t.errors());
    host::Object* enemy = t.app().find(k.name);
    host::Object* player = t.app().find("Player_Obj");
    ASSERT_TRUE(enemy && player);
    auto* pc = player->get<player::PlayerController>();
    auto* shooter = enemy->get<enemies::EnemyBulletCont>();
    const float coinsBefore = state::staticinfo::Coin;

    // Eight seconds of the player standing still, or until the enemy touches the player.
    // Its shots and touch cost health; the player is healed after each, so eight seconds
    // of a shooter never end in death (and the room reloading under the test).
    auto gap = [&] { return enemy->transform().position().x - player->transform().position().x; };
    float startGap = std::fabs(gap()), closest = startGap;
    float lastDelay = shooter ? shooter->Delay : 0;
    int attacks = 0;
    float lost = 0;
    bool shot = false;
    for (int frame = 0; frame < 480 && t.app().find(k.name); ++frame) {
        closest = std::min(closest, std::fabs(gap()));
        t.step();
        if (shooter && t.app().find(k.name)) {
            if (shooter->Delay > lastDelay) ++attacks;
            lastDelay = shooter->Delay;
        }
        shot = shot || t.app().findWithTag("EnemyBullet");
        lost += 6 - pc->Health;
        pc->Health = 6;
    }
    EXPECT_EQ(t.app().find(k.name) == nullptr, k.chases) << k.templ << (k.chases ? " never reached the player" : " must not die of nothing");
    EXPECT_EQ(closest < startGap - 2, k.chases) << "closest " << closest;
    EXPECT_EQ(shot, k.shoots);
    EXPECT_EQ(lost > 0, k.chases || k.shoots) << "health lost " << lost;
    if (k.chases && !k.shoots) {
        EXPECT_EQ(lost, 1) << "a touch costs one health point";
    }
    EXPECT_EQ(state::staticinfo::Coin, coinsBefore) << "a touch is not a kill: nothing is paid";
    if (shooter && !k.chases) {
        EXPECT_GE(attacks, 2) << "a shooter that stays put attacks more than once in eight seconds";
    }

    // Then, in a fresh room, the player fires at it (the nearest enemy) held where it stands,
    // near the player, as a chaser was when it pressed against the player: the shuriken
    // count measures how much it takes, not the aim.
    std::string held = R"("EnemyMovement": {"followEnabled": false})";
    if (shooter) held += R"(, "EnemyBulletCont": {"Selection": 0})";
    ASSERT_TRUE(t.loadSceneText(room(k.templ, R"(, "set": {)" + held + "}", -2, 0)))
        << testing::PrintToString(t.errors());
    player = t.app().find("Player_Obj");
    ASSERT_TRUE(t.app().find(k.name) && player);
    pc = player->get<player::PlayerController>();
    state::staticinfo::Ammo = 100;
    const float coins = state::staticinfo::Coin;
    int shots = 0;
    for (; shots < 20 && t.app().find(k.name); ++shots) {
        pc->FireBullet();
        t.stepSeconds(0.7f);
    }
    EXPECT_EQ(t.app().find(k.name), nullptr) << k.templ << " still standing after " << shots << " shuriken";
    EXPECT_EQ(state::staticinfo::Coin, coins + 50);
    EXPECT_EQ(pc->Health, 6) << "it never reached the player";
    EXPECT_LE(shots, 6) << "a kind that takes more than six shuriken is a chore";
}

// A lunge is only a lunge if the player sees the enemy leap: its first attack, due early
// here, must make it clearly faster towards the player than it walks.
TEST_P(EnemyTemplates, LungersFlingThemselvesAtThePlayer) {
    const Kind& k = GetParam();
    if (!k.lunges) GTEST_SKIP() << k.templ << " does not lunge";
    TestApp::Options options;
    options.services = true;
    TestApp t(options);
    state::staticinfo::Guns = {3, 4};
    ASSERT_TRUE(t.loadSceneText(room(k.templ, R"(, "set": {"EnemyBulletCont": {"Delay": 0.3}})")));
    host::Object* enemy = t.app().find(k.name);
    host::Object* player = t.app().find("Player_Obj");
    auto* shooter = enemy->get<enemies::EnemyBulletCont>();
    auto towards = [&] {
        float v = enemy->get<host::Body>()->velocity().x;
        return enemy->transform().position().x > player->transform().position().x ? -v : v;
    };
    float walking = 0, lastDelay = shooter->Delay;
    int frame = 0;
    for (; frame < 120 && !(shooter->Delay > lastDelay); ++frame) {
        lastDelay = shooter->Delay;
        walking = std::max(walking, towards());
        t.step();
    }
    ASSERT_LT(frame, 120) << "no attack within two seconds";
    float leaping = 0;
    for (int i = 0; i < 20; ++i) {
        leaping = std::max(leaping, towards());
        t.step();
    }
    EXPECT_GT(leaping, walking + 1.5f) << "walking " << walking << ", leaping " << leaping;
}

INSTANTIATE_TEST_SUITE_P(Kinds, EnemyTemplates,
                         testing::Values(Kind{"enemy_kappa", "Kappa", true, false, false},
                                         Kind{"enemy_tanuki", "Tanuki", true, true, false},
                                         Kind{"enemy_gunner", "Gunner", false, false, true},
                                         Kind{"enemy_onryo", "Onryo", true, false, true},
                                         Kind{"enemy_shinobi", "Shinobi", true, true, false},
                                         Kind{"enemy_oni", "Oni", true, true, false},
                                         Kind{"enemy_lantern", "Lantern", false, false, true},
                                         Kind{"practice_target", "PracticeTarget", false, false, false}));

}  // namespace
