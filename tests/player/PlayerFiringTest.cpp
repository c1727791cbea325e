/*
 * Loads a scene with a player and boxes tagged Enemy, fires through PlayerController and checks
 * the shots, ammunition, cooldown and log lines that follow. A Fixture loads the scene and waits
 * out the first cooldown; use() then changes the weapon where a test needs another one. Ammunition
 * and the gun list are static, so tests read the ammunition just before firing, or set it, and let
 * a frame pass so the weapon can pick it up. The PlayerProjectile tests follow a single shot
 * through arming, contact and expiry.
 */
#include <gtest/gtest.h>

#include "host/physics/Body.h"
#include "player/PlayerBulletCont.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/GameScenes.h"
#include "weapons/WeaponController.h"

using player::PlayerController;
using state::staticinfo;
using testing_support::TestApp;
using weapons::WeaponController;

namespace {

// The text begins with a comma because it is appended to the scene's object list, so several
// targets can be joined with +. GravityScale 0 keeps a target at the height it is given.
std::string target(const std::string& name, float x, float y) {
    return R"(, {"name": ")" + name + R"(", "tag": "Enemy", "position": [)" + std::to_string(x) + ", " +
           std::to_string(y) + R"(], "components": [{"type": "Body", "Mass": 3, "GravityScale": 0}, {"type": "BoxShape", "Size": [0.6, 1]}]})";
}

struct Fixture {
    TestApp t;
    explicit Fixture(const std::string& extra = "") : t(testing_support::gameOptions(0.02f)) {
        // The list is static and use() overwrites it, so it is set again for each fixture, before
        // the scene loads.
        staticinfo::Guns = {3, 4};  // what the game-state holder gives every player
        // ASSERT macros return from the function and cannot be used in a constructor, so a failed
        // load is recorded here and the test body still runs.
        if (!t.loadSceneText(testing_support::playerScene(extra))) ADD_FAILURE() << testing::PrintToString(t.errors());
        t.step(30);  // the cooldown of the shuriken (0.4 s) runs out
    }
    PlayerController& pc() { return *t.path("Player_Obj")->get<PlayerController>(); }
    // Finds shots by their PlayerBulletCont, leaving out those already marked for removal. The
    // pointers are raw: a test that steps until a shot may be gone holds it in an ObjectRef
    // instead.
    std::vector<host::Object*> shots() {
        std::vector<host::Object*> out;
        t.app().forEachObject([&](host::Object& o) {
            if (o.get<player::PlayerBulletCont>() && !o.removalPending()) out.push_back(&o);
        });
        return out;
    }
    // Select has to be set before Switch() reads it. The 30 frames afterwards are 0.6 s, time for
    // the switch and the new weapon's cooldown.
    void use(int weapon) {
        staticinfo::Guns = {weapon, 3, 4};
        auto* w = t.path("Weapons")->get<WeaponController>();
        w->Select = weapon;
        w->Switch();
        t.step(30);
    }
};

}  // namespace

TEST(PlayerFiring, WithNoEnemyNothingIsSpentAndTheCooldownRestarts) {
    Fixture f;
    float ammo = staticinfo::Ammo;
    f.t.step();  // Shuriken copies the ammunition
    f.pc().FireBullet();
    EXPECT_EQ(staticinfo::Ammo, ammo);
    EXPECT_TRUE(f.shots().empty());
    EXPECT_EQ(f.pc().ShootTimer, 8);  // restarted
    // The press was accepted, which logs "Start", but it ended without a shot, so "Fired" is
    // missing.
    EXPECT_EQ(f.t.log().count("Start"), 1u);
    EXPECT_EQ(f.t.log().count("Fired"), 0u);
}

TEST(PlayerFiring, TheEmptyHandOnlyRecordsTheTarget) {
    Fixture f(target("Dummy", 6, 0.5f));
    f.use(4);
    f.t.step();
    float ammo = staticinfo::Ammo;
    f.pc().FireBullet();
    EXPECT_EQ(f.pc().NearestOBj.get(), f.t.path("Dummy"));
    EXPECT_EQ(staticinfo::Ammo, ammo);
    EXPECT_TRUE(f.shots().empty());
}

TEST(PlayerFiring, AShurikenFliesAtTheNearestTargetAndCostsOne) {
    // Far is listed first, so taking the first enemy found would give the wrong answer; only
    // comparing the distances, 9 and 4, picks Near.
    Fixture f(target("Far", 9, 0.5f) + target("Near", -4, 0.5f));
    f.t.step();
    float ammo = staticinfo::Ammo;
    f.pc().FireBullet();
    EXPECT_EQ(f.pc().NearestOBj.get(), f.t.path("Near"));
    EXPECT_EQ(staticinfo::Ammo, ammo - 1);
    auto shots = f.shots();
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0]->name(), "Shuriken_Shot");
    EXPECT_EQ(f.t.log().count("Fired"), 1u);
    // Made 0.65 above the player, pointing at the target, pushed 2.5 x the distance.
    host::Vec3 p = f.t.path("Player_Obj")->transform().position();
    EXPECT_NEAR(shots[0]->transform().position().y, p.y + 0.65f, 1e-4);
    host::Vec3 n = f.t.path("Near")->transform().position();
    // The angle is measured from the point where the shot is made, not from the player's own
    // position, hence the 0.65 in the height.
    float theta = std::atan2(n.y - (p.y + 0.65f), n.x - p.x) * host::kRadToDeg;
    EXPECT_NEAR(shots[0]->transform().rotation(), theta, 1e-3);
    f.t.step();
    host::Vec2 v = shots[0]->get<host::Body>()->velocity();
    float d = host::distance(host::Vec2(p.x, p.y + 0.65f), n.xy());
    // The push is an impulse of 2.5 x d on a mass of 1.5, so speed x 1.5 gives 2.5 x d back. For d
    // = 4 that is an impulse of 10 and a speed of about 6.67.
    EXPECT_NEAR(v.length() * 1.5f, 2.5f * d, 0.05f);
    // The cooldown holds the next shot back.
    f.pc().FireBullet();
    EXPECT_EQ(f.shots().size(), 1u);
}

TEST(PlayerFiring, EqualDistancesTakeTheFirstFound) {
    Fixture f(target("Left", -5, 0.5f) + target("Right", 5, 0.5f));
    f.t.step();
    f.pc().FireBullet();
    EXPECT_EQ(f.pc().NearestOBj.get(), f.t.path("Left"));
}

TEST(PlayerFiring, AShotgunWithThreeLeftFiresSixAndEndsAtMinusThree) {
    Fixture f(target("Dummy", 6, 0.5f));
    f.use(1);
    // Set after use(), and followed by a frame, so that the weapon works with 3 when it fires.
    staticinfo::Ammo = 3;
    f.t.step();
    f.pc().FireBullet();
    EXPECT_EQ(f.shots().size(), 6u);
    // The ammunition is tested once for the press and not for each pellet: six pellets cost one
    // each, and 3 - 6 = -3.
    EXPECT_EQ(staticinfo::Ammo, -3);
    EXPECT_EQ(f.t.log().count("OS is wring"), 6u);
    // With nothing left the next press does nothing.
    f.t.stepSeconds(1);
    // The first press has already logged "Start", so the count is compared with its value before
    // the second press rather than with zero.
    auto before = f.t.log().count("Start");
    f.pc().FireBullet();
    EXPECT_EQ(f.t.log().count("Start"), before);
}

TEST(PlayerFiring, EveryKindUsesItsTemplate) {
    struct Case {
        int weapon;
        const char* shot;
    };
    for (Case c : {Case{3, "Shuriken_Shot"}, Case{0, "Bullet_Shot"}, Case{9, "Banana_Shot"}, Case{10, "Bolt_Shot"}}) {
        // A new fixture for each weapon keeps shots and cooldowns of one case out of the next.
        Fixture f(target("Dummy", 6, 0.5f));
        f.use(c.weapon);
        f.t.step();
        f.pc().FireBullet();
        auto shots = f.shots();
        // Guards shots[0] below; only the first shot's name is checked, so a weapon may fire
        // several.
        ASSERT_FALSE(shots.empty()) << c.weapon;
        EXPECT_EQ(shots[0]->name(), c.shot) << c.weapon;
    }
}

TEST(PlayerFiring, TheThrowButtonSpendsOneWithoutAimOrCooldown) {
    Fixture f(target("Dummy", 6, 0.5f));
    f.t.step();
    float ammo = staticinfo::Ammo;
    f.pc().Fire();
    // No frame passes between the two calls, so a cooldown would have swallowed the second one.
    f.pc().Fire();
    EXPECT_EQ(staticinfo::Ammo, ammo - 2);
    EXPECT_EQ(f.shots().size(), 2u);
    staticinfo::Ammo = 0;
    f.t.step();
    f.pc().Fire();
    EXPECT_EQ(f.shots().size(), 2u);
}

TEST(PlayerProjectile, ArmsAfterFourTenthsKnocksBackAndEnds) {
    Fixture f(target("Dummy", 3, 1.15f));
    f.t.step();
    f.pc().FireBullet();
    auto shots = f.shots();
    ASSERT_EQ(shots.size(), 1u);
    // The reference turns false once the object is removed, where the raw pointer would dangle
    // after the steps below.
    host::ObjectRef shot = shots[0];
    // Every shot takes the same time to its target's centre (its mass / 2.5 = 0.6 s), so
    // it touches this one armed: it knocks back and ends.
    f.t.stepSeconds(0.7f);
    // At 3 units in 0.6 s the shot moves 5 units a second. The box is 0.6 wide, so its near side
    // at 2.7 is reached at about 0.54 s, past the 0.4 s arming time.
    EXPECT_FALSE(shot);
    EXPECT_GT(f.t.path("Dummy")->get<host::Body>()->velocity().x, 0.1f);
}

TEST(PlayerProjectile, TouchingBeforeArmingNeitherKnocksBackNorEnds) {
    Fixture f(target("Dummy", 0.9f, 1.15f));  // so close the shot touches it at once
    f.t.step();
    f.pc().FireBullet();
    host::ObjectRef shot = f.shots().at(0);
    // 0.2 s is half the arming time, so the contact happens while the shot is still unarmed.
    f.t.stepSeconds(0.2f);
    EXPECT_TRUE(shot);
    EXPECT_NEAR(f.t.path("Dummy")->get<host::Body>()->velocity().x, 0, 0.5f);
}

TEST(PlayerProjectile, ExpiresAfterOneSecond) {
    Fixture f(target("Dummy", -6, 8));
    f.t.step();
    f.pc().FireBullet();
    host::ObjectRef shot = f.shots().at(0);
    // Removed only after firing, since the shot needs a target to be aimed and pushed.
    f.t.app().remove(*f.t.path("Dummy"));  // nothing left to hit
    // The two waits bracket the one-second life: the shot is still there at 0.98 s and gone by
    // 1.04 s.
    f.t.stepSeconds(0.98f);
    EXPECT_TRUE(shot);
    f.t.stepSeconds(0.06f);
    EXPECT_FALSE(shot);
}
