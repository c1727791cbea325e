/*
 * Checks how EnemyMovement follows, hops, turns, loses health and dies, in small levels run at a
 * fixed step. Text helpers write one object each, scene() joins them, and a Level loads the result
 * and finds the enemy's parts again. Tests step the level, change fields, hand over a finished
 * route or send a shot into the enemy, and read positions, velocities and health. The first frame
 * multiplies the health by six, so tests that set it directly step once before. Coins, weapon
 * damage and the boss's health are statics, reached without the Level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/BossScript1.h"
#include "enemies/EnemyMovement.h"
#include "host/physics/Body.h"
#include "host/physics/Physics.h"
#include "host/routes/RouteSeeker.h"
#include "host/routes/Routes.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/GameScenes.h"
#include "weapons/WeaponController.h"

using enemies::BossScript1;
using enemies::EnemyMovement;
using host::Vec2;
using host::Vec3;
using state::staticinfo;
using testing_support::TestApp;

namespace {

// The expected forces rest on this step: the steering force is speed x step, 200 x 0.02 = 4.
constexpr float kStep = 0.02f;

std::string num(float v) { return std::to_string(v); }

std::string scene(const std::vector<std::string>& objects) {
    std::string out = R"({"objects": [)";
    for (std::size_t i = 0; i < objects.size(); ++i) out += (i ? ", " : "") + objects[i];
    return out + "]}";
}

// Level geometry with its top at y = 0 (route searches go around "Obstacle" objects).
const std::string kFloor =
    R"({"name": "Floor", "tag": "Obstacle", "position": [0, -0.5], "components": [{"type": "BoxShape", "Size": [200, 1]}]})";

// Only where the player is matters to an enemy: a marker with the player's name.
std::string playerMark(Vec3 at) {
    return R"({"name": "Player_Obj", "tag": "Player", "position": [)" + num(at.x) + ", " + num(at.y) + ", " +
           num(at.z) + "]}";
}

// An enemy as a level has one: an upright capsule 0.6 x 1 of mass 1 at gravity scale 1,
// frictionless, as the steering force of one physics step (speed x step = 4) is less than
// a rough floor holds back; health 1 unless `values` (more EnemyMovement values, with a
// leading comma) say otherwise.
std::string enemy(Vec2 at, std::string values = "", const std::string& shapeExtra = "") {
    // Adds a health of 1 only if the caller gives none, so the key does not stand twice. The first
    // frame makes 6 of it.
    if (values.find("\"Health\"") == std::string::npos) values = R"(, "Health": 1)" + values;
    return R"({"name": "Enemy", "tag": "Enemy", "layer": "Enemy", "position": [)" + num(at.x) + ", " + num(at.y) +
           R"(], "components": [
      {"type": "Body", "Mass": 1, "GravityScale": 1, "FixedRotation": true},
      {"type": "CapsuleShape", "Size": [0.6, 1], "Material": "frictionless")" +
           shapeExtra + R"(},
      {"type": "RouteSeeker"},
      {"type": "EnemyMovement")" +
           values + "}]}";
}

// Something small and weightless that flies into the enemy once it is given a velocity.
std::string shot(const std::string& name, const std::string& layer, Vec2 at, bool trigger = false) {
    // Without gravity the shot waits at its place until fly() is called and then keeps its height,
    // so a test can let the enemy start first.
    return R"({"name": ")" + name + R"(", "layer": ")" + layer + R"(", "position": [)" + num(at.x) + ", " +
           num(at.y) + R"(], "components": [
      {"type": "Body", "Mass": 0.2, "GravityScale": 0},
      {"type": "CircleShape", "Radius": 0.1, "Trigger": )" +
           (trigger ? "true" : "false") + "}]}";
}

struct Level {
    TestApp t{testing_support::gameOptions(kStep)};

    explicit Level(const std::vector<std::string>& objects) {
        if (!t.loadSceneText(scene(objects))) ADD_FAILURE() << testing::PrintToString(t.errors());
    }
    // Null once the enemy is gone. The component accessors below dereference unchecked, so after a
    // possible death a test has to ask this one first.
    host::Object* enemyObject() { return t.path("Enemy"); }
    EnemyMovement& em() { return *t.component<EnemyMovement>("Enemy"); }
    host::Body& body() { return *t.component<host::Body>("Enemy"); }
    host::RouteSeeker& seeker() { return *t.component<host::RouteSeeker>("Enemy"); }
    // Counts the routes answered by the app's service, so 0 shows that the enemy has been given
    // none. giveRoute goes past the service and does not add to it.
    std::uint64_t routesAnswered() { return t.app().service<host::Routes>()->answered(); }
    float gravity() { return t.app().service<host::Physics>()->gravity().y; }
    // Hands the enemy a finished route, as its seeker would.
    void giveRoute(std::vector<Vec3> waypoints) {
        host::Route r;
        r.waypoints = std::move(waypoints);
        // Calls the enemy's callback directly. A route of its own that arrives later replaces this
        // one, so tests that need it to last make the request interval long or watch only a few
        // steps.
        em().OnPathComplete(r);
    }
    void fly(const std::string& name, Vec2 velocity) { t.path(name)->get<host::Body>()->setVelocity(velocity); }
};

// Keeps the route seeker of its object busy with requests of its own while `hogging`.
class SeekerHog : public host::Behaviour {
public:
    bool hogging = true;
    void update() override {
        auto* s = getComponent<host::RouteSeeker>();
        // Asks again only once the last request is answered: an overlapping request of the hog's
        // own would show in the log that the test searches for the enemy's.
        if (hogging && s->isDone()) s->request({0, 0, 0}, {1, 0, 0}, [](const host::Route&) {});
    }
};

}  // namespace

TEST(EnemyMovement, EveryValueIsSetByItsNameInTheData) {
    Level l({kFloor, enemy({0, 0.5f}, R"(, "Boss": true, "targe2t": "Floor", "activateDistance": 7,
      "pathUpdateSeconds": 2, "speed": 150, "nextWaypointDistance": 0.5, "jumpNodeHeightRequirement": 0.6,
      "jumpModifier": 0.4, "jumpCheckOffset": 0.2, "followEnabled": false, "jumpEnabled": false,
      "directionLookEnabled": false, "currentWaypoint": 2, "Health": 1)")});
    EnemyMovement& e = l.em();
    EXPECT_TRUE(e.Boss);
    EXPECT_EQ(e.targe2t.get(), l.t.path("Floor"));
    EXPECT_EQ(e.activateDistance, 7);
    EXPECT_EQ(e.pathUpdateSeconds, 2);
    EXPECT_EQ(e.speed, 150);
    EXPECT_EQ(e.nextWaypointDistance, 0.5f);
    EXPECT_EQ(e.jumpNodeHeightRequirement, 0.6f);
    EXPECT_EQ(e.jumpModifier, 0.4f);
    EXPECT_EQ(e.jumpCheckOffset, 0.2f);
    EXPECT_FALSE(e.followEnabled);
    EXPECT_FALSE(e.jumpEnabled);
    EXPECT_FALSE(e.directionLookEnabled);
    EXPECT_EQ(e.currentWaypoint, 2);
    EXPECT_EQ(e.Health, 1);
    // Whatever the data says, the target is the player found at creation (none here).
    l.t.step();
    EXPECT_FALSE(e.targe2t);
}

TEST(EnemyMovement, TheSetHealthIsMultipliedBySixBeforeTheFirstFrame) {
    struct Case {
        float set, started;
    };
    for (Case c : {Case{5, 30}, Case{0.5f, 3}, Case{0, 0}}) {
        Level l({kFloor, enemy({0, 0.5f}, ", \"Health\": " + num(c.set))});
        EXPECT_EQ(l.em().Health, c.set) << "before the first frame";
        // Three frames rather than one, to show that the factor is applied once: 5 gives 30 and
        // not 180. A start at 0 stays 0 and the enemy lives.
        l.t.step(3);
        ASSERT_NE(l.enemyObject(), nullptr) << c.set;
        EXPECT_EQ(l.em().Health, c.started) << c.set;
    }
}

TEST(EnemyMovement, DiesOnlyBelowZeroAndPaysOnce) {
    struct Case {
        float health;
        bool dies;
    };
    for (Case c : {Case{0, false}, Case{-0.001f, true}, Case{-30, true}}) {
        Level l({kFloor, enemy({0, 0.5f})});
        // The first frame has to pass before Health is set, or the set value would be multiplied
        // by six as well.
        l.t.step();
        ASSERT_NE(l.enemyObject(), nullptr);
        staticinfo::Coin = 7;
        l.em().Health = c.health;
        l.t.step();
        EXPECT_EQ(l.enemyObject() == nullptr, c.dies) << c.health;
        EXPECT_EQ(staticinfo::Coin, c.dies ? 57 : 7) << c.health;
        l.t.step(10);
        EXPECT_EQ(staticinfo::Coin, c.dies ? 57 : 7) << c.health << ", later";
    }
}

TEST(EnemyMovement, HitsCountByTheOtherObjectsLayer) {
    struct Case {
        const char* what;
        const char* layer;
        bool trigger;
        float loss;
        bool shotRemoved;
    };
    for (Case c : {Case{"a projectile costs twice the weapon damage and flies on", "Bullet", false, 6, false},
                   Case{"a sword laser costs 10 and ends", "SwordPower", false, 10, true},
                   Case{"an overlap of a trigger is no hit", "Bullet", true, 0, false},
                   Case{"another layer is no hit", "Default", false, 0, false}}) {
        // Health 10 starts as 60. The shot covers 15 x 0.02 x 25 = 7.5 units, enough to cross the
        // 3 units to the enemy; with damage 3 a projectile takes 2 x 3 = 6 and leaves 54.
        Level l({kFloor, enemy({0, 0.5f}, R"(, "Health": 10)"), shot("Shot", c.layer, {-3, 0.5f}, c.trigger)});
        weapons::WeaponController::CurrentDamage = 3;
        l.t.step();
        l.fly("Shot", {15, 0});
        l.t.step(25);
        EXPECT_EQ(l.em().Health, 60 - c.loss) << c.what;
        EXPECT_EQ(l.t.path("Shot") == nullptr, c.shotRemoved) << c.what;
    }
}

TEST(EnemyMovement, AHitBelowZeroKillsInTheFrameOfTheContact) {
    // The laser takes 10 from a health of 1 x 6, which leaves -4.
    Level l({kFloor, enemy({0, 0.5f}, R"(, "Health": 1)"), shot("Laser", "SwordPower", {-1, 0.5f})});
    l.t.step();
    l.fly("Laser", {30, 0});
    for (int frame = 0; frame < 20 && l.enemyObject(); ++frame) {
        l.t.step();
        // The contact comes in a physics step; the frame hook after it ends the enemy.
        if (l.enemyObject()) {
            EXPECT_GE(l.em().Health, 0) << "frame " << frame;
        }
    }
    EXPECT_EQ(l.enemyObject(), nullptr);
    EXPECT_EQ(staticinfo::Coin, 50);
}

TEST(EnemyMovement, ChasesOnlyWhileThePlayerIsNearerThanTheActivateDistance) {
    struct Case {
        const char* what;
        Vec3 offset;
        bool chases;
    };
    for (Case c : {Case{"50 to the right", {50, 0, 0}, false},
                   Case{"50 to the left, far in depth", {-50, 0, 30}, false},
                   Case{"just inside", {49.99f, 0, 0}, true},
                   Case{"just inside, far in depth (depth does not count)", {-49.99f, 0, 30}, true}}) {
        // The mark starts 500 away, so no route is asked for while the enemy settles and
        // answered() is still 0 when the distance is set.
        Level l({kFloor, enemy({0, 0.5f}), playerMark({500, 0.5f, 0})});
        l.t.stepSeconds(1.5f);  // settles on the floor; the player is far off
        ASSERT_EQ(l.routesAnswered(), 0u);
        Vec3 at = l.enemyObject()->transform().position();
        // Measured from where the enemy came to rest, so that an offset of 50 is exactly the
        // activate distance and 49.99 just less.
        Vec3 mark = at + c.offset;
        l.t.path("Player_Obj")->transform().setPosition(mark);
        // With a finished route in hand, an enemy that stays put does so because of the distance,
        // not for want of a way.
        l.giveRoute({at, mark});
        l.t.stepSeconds(1.2f);
        float moved = l.enemyObject()->transform().position().x - at.x;
        if (c.chases) {
            EXPECT_GE(l.routesAnswered(), 2u) << c.what;
            // The product is positive when the enemy moved towards the player on either side; at
            // an offset of 49.99 it asks for a little over 0.01 units.
            EXPECT_GT(moved * c.offset.x, 0.5f) << c.what;
        } else {
            EXPECT_EQ(l.routesAnswered(), 0u) << c.what;
            EXPECT_NEAR(moved, 0, 1e-4) << c.what;
        }
    }
}

TEST(EnemyMovement, HopsWhileOnGroundWhenTheWaypointIsSteeplyAbove) {
    struct Case {
        const char* what;
        Vec2 at;          // where the enemy's body is put
        Vec2 toWaypoint;  // from there
        bool hops;
        int steps = 1;    // watched one after the other
        const char* values = "";
        const char* shapeExtra = "";
        int floorLayer = 0;
    };
    // The hop needs direction.y above 0.8: (-3, 4) / 5 gives exactly 0.8 and no hop, (-2.9, 4) /
    // 4.941 gives about 0.81 and a hop.
    const Case cases[] = {
        {"straight above, on the ground: in every step it still touches", {0, 0.5f}, {0, 10}, true, 2},
        {"direction.y exactly 0.8", {0, 0.5f}, {-3, 4}, false},
        {"direction.y just above 0.8", {0, 0.5f}, {-2.9f, 4}, true},
        {"straight above, in the air", {0, 5}, {0, 10}, false, 2},
        {"hopping switched off", {0, 0.5f}, {0, 10}, false, 1, R"(, "jumpEnabled": false)"},
        {"standing on a floor that ray casts skip (layer 2)", {0, 0.5f}, {0, 10}, false, 1, "", "", 2},
        // Enemies pass through pickups (layer 14): one about its feet is no ground.
        {"its feet in a pickup", {0, 0.5f}, {0, 10}, false, 1, "", "", 14},
        // The probe starts under the shape, wherever the shape sits on its object.
        {"a shape set below its object, on the ground", {0, 1.0f}, {0, 10}, true, 1, "", R"(, "Offset": [0, -0.5])"},
        {"a shape set below its object, in the air", {0, 5}, {0, 10}, false, 1, "", R"(, "Offset": [0, -0.5])"},
    };
    for (const Case& c : cases) {
        Level l({kFloor, playerMark({20, 0.5f, 0}),
                 enemy({0, 3}, std::string(R"(, "followEnabled": false)") + c.values, c.shapeExtra)});
        l.t.step(40);  // lands
        // Changed only after the landing: on layer 14 the floor would let the enemy fall through.
        l.t.path("Floor")->setLayer(c.floorLayer);
        host::Body& b = l.body();
        b.setPosition(c.at);
        b.setVelocity({0, 0});
        l.em().followEnabled = true;
        const Vec2 waypoint = c.at + c.toWaypoint;
        l.giveRoute({Vec3(waypoint, 0)});
        for (int step = 0; step < c.steps; ++step) {
            // Both are taken before the step: the expected force uses the direction from where the
            // body starts, and the step moves it.
            const Vec2 before = b.velocity();
            const Vec2 dir = (waypoint - b.position()).normalized();
            l.t.step();
            // The hop is 200 x 0.3 x direction.y; the steering adds 200 x 0.02 along it.
            const float up = (c.hops ? 60 * dir.y : 0) + 4 * dir.y;
            const float accel = up / b.mass() + l.gravity() * b.gravityScale();
            const float dvy = b.velocity().y - before.y;
            // A floor on layer 14 does not carry the enemy, so it counts as falling although it is
            // at floor height.
            const bool inTheAir = c.at.y > 2 || c.floorLayer == 14;
            // When accel is negative, gravity outweighs the upward force: a body in the air still
            // gains that velocity, while one on the floor is held by the contact and gains none.
            if (accel > 0 || inTheAir)
                EXPECT_NEAR(dvy, accel * kStep, 2e-3) << c.what << ", step " << step;
            else
                EXPECT_NEAR(dvy, 0, 0.02) << c.what << ", step " << step << ": the floor holds it";
        }
    }
}

TEST(EnemyMovement, FacesTheWayItMovesOutsideASmallDeadBand) {
    struct Case {
        float vx;
        float scaleBefore, scaleAfter;
        bool look = true;
    };
    // A velocity of exactly 0.05 either way still lies in the dead band. Outside it only the sign
    // of the x scale follows the movement; its size and the other axes stay.
    for (Case c : {Case{0.05f, -2, -2}, Case{-0.05f, 2, 2}, Case{0.051f, -2, 2}, Case{-0.051f, 2, -2},
                   Case{3, 2, 2}, Case{3, -2, -2, false}}) {
        Level l({kFloor, playerMark({20, 0.5f, 0}), enemy({0, 0.5f}, R"(, "followEnabled": false)")});
        l.t.step(40);
        l.em().followEnabled = true;
        l.em().directionLookEnabled = c.look;
        l.enemyObject()->transform().setLocalScale({c.scaleBefore, 3, 1});
        // The route leads left and its steering takes 4 x 0.02 = 0.08 from the velocity in the
        // step. The facing has to come from the velocity before that: otherwise 0.051 would become
        // -0.029 and not turn the enemy, and -0.05 would become -0.13 and turn it.
        l.giveRoute({{-10, 0.5f, 0}});
        l.body().setVelocity({c.vx, 0});
        l.t.step();
        EXPECT_EQ(l.enemyObject()->transform().localScale(), Vec3(c.scaleAfter, 3, 1))
            << "velocity " << c.vx << " from " << c.scaleBefore;
    }
}

TEST(EnemyMovement, AnEmptyRouteMeansNoSteeringAndNoError) {
    // The long interval keeps a second route from replacing the empty one during the 20 steps.
    Level l({kFloor, playerMark({5, 0.5f, 0}), enemy({0, 0.5f}, R"(, "pathUpdateSeconds": 1000)")});
    l.t.step(3);  // the one route asked for at the start has come
    ASSERT_TRUE(l.em().path.has_value());
    l.giveRoute({});
    l.body().setVelocity({0, 0});
    float x = l.enemyObject()->transform().position().x;
    l.t.step(20);
    EXPECT_TRUE(l.em().path->waypoints.empty());
    EXPECT_NEAR(l.enemyObject()->transform().position().x, x, 1e-4);
    EXPECT_TRUE(l.t.errors().empty()) << testing::PrintToString(l.t.errors());
}

TEST(EnemyMovement, AsksNothingWhileItsSeekerIsBusyAndAsksAgainAtTheNextTick) {
    Level l({kFloor, playerMark({5, 0.5f, 0}), enemy({0, 0.5f})});
    auto& hog = l.enemyObject()->add<SeekerHog>();
    l.t.stepSeconds(1.2f);  // two ticks of the enemy's timer, both with the seeker busy
    EXPECT_FALSE(l.em().path.has_value());
    // The enemy looks whether its seeker is free before asking; a request on top of a waiting one
    // would show in the log.
    EXPECT_EQ(l.t.log().countContaining("an earlier request still waits"), 0u);
    hog.hogging = false;
    l.t.stepSeconds(0.56f);
    EXPECT_TRUE(l.em().path.has_value());
}

TEST(EnemyMovement, ARouteThatFailsLeavesThePreviousOneInUse) {
    // A closed room far to the right: no route leads into it.
    auto wall = [](const char* name, Vec2 at, Vec2 size) {
        return R"({"name": ")" + std::string(name) + R"(", "tag": "Obstacle", "position": [)" + num(at.x) + ", " +
               num(at.y) + R"(], "components": [{"type": "BoxShape", "Size": [)" + num(size.x) + ", " + num(size.y) +
               "]}]}";
    };
    // The four walls overlap at their corners, so the room around (20, 5) has no gap.
    Level l({kFloor, wall("RoomFloor", {20, 3}, {4, 0.5f}), wall("RoomTop", {20, 7}, {4, 0.5f}),
             wall("RoomLeft", {18, 5}, {0.5f, 4.5f}), wall("RoomRight", {22, 5}, {0.5f, 4.5f}),
             playerMark({6, 0.5f, 0}), enemy({0, 0.5f})});
    l.t.step(3);
    ASSERT_TRUE(l.em().path.has_value());
    // A copy, as path itself may be replaced while the test goes on.
    const std::vector<Vec3> first = l.em().path->waypoints;
    l.t.path("Player_Obj")->transform().setPosition({20, 5, 0});
    l.t.stepSeconds(0.5f);
    // Makes sure that a failed route did come back, since an unchanged path alone would also fit a
    // request never made.
    ASSERT_TRUE(l.seeker().lastRoute().error) << "the route into the room should have failed";
    ASSERT_TRUE(l.em().path.has_value());
    EXPECT_EQ(l.em().path->waypoints, first);
}

TEST(EnemyMovement, WithoutAPlayerAtCreationItNeverChasesButStillTakesHitsAndDies) {
    Level l({kFloor, enemy({0, 0.5f}, R"(, "Health": 1)"), shot("Laser", "SwordPower", {-3, 0.5f})});
    l.t.step();
    // A player that comes later is not looked for.
    l.t.app().instantiate("t_player", {4, 0.5f, 0});
    l.t.stepSeconds(1.2f);
    EXPECT_FALSE(l.em().targe2t);
    EXPECT_EQ(l.routesAnswered(), 0u);
    // Together with the count of 0 this shows that no request was made, not even one still
    // waiting.
    EXPECT_TRUE(l.seeker().isDone());
    EXPECT_NEAR(l.enemyObject()->transform().position().x, 0, 1e-3);
    l.fly("Laser", {15, 0});
    l.t.stepSeconds(0.5f);
    EXPECT_EQ(l.enemyObject(), nullptr);
    EXPECT_EQ(staticinfo::Coin, 50);
}

TEST(EnemyMovement, ABossBodyPublishesItsHealthEveryFrameToTheLast) {
    for (bool boss : {true, false}) {
        Level l({kFloor, enemy({0, 0.5f}, std::string(R"(, "Health": 2, "Boss": )") + (boss ? "true" : "false"))});
        l.t.step(3);
        EXPECT_EQ(l.t.log().count("YourMum"), boss ? 3u : 0u);
        // The pass without Boss expects the start value although the pass before ended at -4, so
        // each new Level has to begin with the static reset.
        EXPECT_EQ(BossScript1::Health, boss ? 12.0f : BossScript1::kStartHealth);
        l.em().Health = 2.5f;
        l.t.step();
        EXPECT_EQ(BossScript1::Health, boss ? 2.5f : BossScript1::kStartHealth);
        l.em().Health = -4;
        l.t.step();
        ASSERT_EQ(l.enemyObject(), nullptr);
        // The value is published in the dying frame too, which makes 3 + 1 + 1 = 5 log entries.
        EXPECT_EQ(BossScript1::Health, boss ? -4.0f : BossScript1::kStartHealth);
        EXPECT_EQ(l.t.log().count("YourMum"), boss ? 5u : 0u);
        l.t.step();
        EXPECT_EQ(l.t.log().count("YourMum"), boss ? 5u : 0u);
    }
}

TEST(EnemyMovement, ReachesThePlayerOverAStep) {
    struct Case {
        const char* what;
        float step;
        const char* values;
    };
    for (Case c : {Case{"a kerb the capsule rides over, waypoints reached at the default 3", 0.15f, ""},
                   Case{"a half-unit step it hops, waypoints reached at 0.5", 0.5f, R"(, "nextWaypointDistance": 0.5)"}}) {
        // The step begins at x = 0 and its top is at c.step, so the enemy coming from x = -6 has
        // to climb it to reach the player at x = 5.
        Level l({kFloor,
                 R"({"name": "Step", "tag": "Obstacle", "position": [50, )" + num(c.step / 2) +
                     R"(], "components": [{"type": "BoxShape", "Size": [100, )" + num(c.step) + "]}]}",
                 R"({"name": "Weapons", "components": [{"type": "WeaponController"}]})",
                 R"({"template": "t_player", "position": [5, )" + num(c.step + 0.5f) + "]}",
                 enemy({-6, 0.5f}, c.values)});
        // It reaches the player when it touches: the touch costs the player a health point
        // and takes the enemy away, so where it was last seen tells where it got to.
        Vec3 e{};
        for (int frame = 0; frame < 300 && l.enemyObject(); ++frame) {
            e = l.enemyObject()->transform().position();
            l.t.step();
        }
        ASSERT_EQ(l.enemyObject(), nullptr) << c.what << ": never touched the player";
        Vec3 p = l.t.path("Player_Obj")->transform().position();
        EXPECT_GT(e.y, c.step + 0.3f) << c.what << ": up on the step";
        EXPECT_LT(host::distance(e.xy(), p.xy()), 1.5f) << c.what << ": at the player";
        EXPECT_EQ(l.t.component<player::PlayerController>("Player_Obj")->Health, 5) << c.what;
    }
}
