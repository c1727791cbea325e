// The game's pickup templates (chest, ammo_pouch, ammo_cache) in small arenas with the
// game's own player, enemies and shots: a dropped chest comes to rest and stays, nobody
// but the player is stopped by a pickup, and the player's touch reaches the player's
// contactBegin.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "enemies/EnemyMovement.h"
#include "host/physics/Body.h"
#include "host/physics/Shape.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/PhysicsTestSupport.h"
#include "support/TestApp.h"

using testing_support::TestApp;

namespace {

constexpr float kChestHalfHeight = 0.1875f;

std::string placed(const std::string& templ, float x, float y, const std::string& name = "") {
    std::string s = R"(, {"template": ")";
    s += templ;
    s += R"(", "position": [)";
    s += std::to_string(x);
    s += ", ";
    s += std::to_string(y);
    s += "]";
    if (!name.empty()) {
        s += R"(, "name": ")";
        s += name;
        s += R"(")";
    }
    s += "}";
    return s;
}

// A floor whose top is at y = 0 from x -20 to 20, a platform 3 wide whose top is at y = 2
// over x 4.5 to 7.5, and a step half a unit high from x 2 to 12 when asked; then `extra`.
std::string arena(const std::string& extra, bool step = false) {
    std::string s = R"({"objects": [
      {"name": "Floor", "tag": "Obstacle", "position": [0, -0.5], "components": [{"type": "BoxShape", "Size": [40, 1]}]},
      {"name": "Weapons", "components": [{"type": "WeaponController"}]})";
    if (step)
        s += R"(, {"name": "Step", "tag": "Obstacle", "position": [7, 0.25], "components": [{"type": "BoxShape", "Size": [10, 0.5]}]})";
    else
        s += R"(, {"name": "Platform", "tag": "Obstacle", "position": [6, 1.875], "components": [{"type": "BoxShape", "Size": [3, 0.25]}]})";
    s += extra;
    s += "]}";
    return s;
}

TestApp::Options options() {
    TestApp::Options o;
    o.services = true;
    o.frameTime = 0.02f;  // one physics step a frame
    o.registerClasses = testing_support::registerPhysicsTestClasses;
    return o;
}

struct Arena {
    TestApp t{options()};
    explicit Arena(const std::string& scene) {
        state::staticinfo::Guns = {3, 4};  // what the game-state holder gives every player
        if (!t.loadSceneText(scene)) ADD_FAILURE() << testing::PrintToString(t.errors());
    }
    host::Vec2 at(const std::string& name) { return t.path(name)->transform().position().xy(); }
};

}  // namespace

TEST(PickupTemplates, AChestLandsOnTheFloorOrAPlatformWithinTwoSecondsAndStaysThere) {
    struct Case {
        const char* what;
        float x, dropHeight;
        float surface;
        std::string lyingAbout;  // pickups already there
    };
    const Case cases[] = {
        {"on the floor from 5 up", 0, 5, 0, ""},
        {"on the floor from just above it", 0, 0.05f, 0, ""},
        {"on the platform from 5 up", 6, 5, 2, ""},
        {"on the platform's end", 7.4f, 5, 2, ""},
        // Fifty waves leave chests about, and pouches hang along the routes: a new chest
        // falls through both to the floor rather than perching on them.
        {"through a pouch and a lying chest", -3, 5, 0,
         placed("ammo_pouch", -3, 2) + placed("chest", -3, kChestHalfHeight + 0.01f, "Old")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a(arena(c.lyingAbout));
        a.t.step(60);  // what lies about has settled
        host::Object* chest = a.t.app().instantiate("chest", {c.x, c.surface + kChestHalfHeight + c.dropHeight, 0});
        ASSERT_NE(chest, nullptr) << testing::PrintToString(a.t.errors());
        host::ObjectRef ref(chest);
        auto* body = chest->get<host::Body>();
        ASSERT_NE(body, nullptr);
        a.t.stepSeconds(2);
        ASSERT_TRUE(ref);
        const host::Vec2 rest = body->position();
        EXPECT_NEAR(rest.x, c.x, 1e-4) << "it falls straight";
        EXPECT_NEAR(chest->get<host::Shape>()->bounds().min.y, c.surface, 0.02f);
        EXPECT_LT(body->velocity().length(), 0.01f);
        EXPECT_EQ(chest->transform().rotation(), 0.0f);

        a.t.stepSeconds(60);  // many waves later
        ASSERT_TRUE(ref);
        EXPECT_NEAR(body->position().x, rest.x, 1e-4);
        EXPECT_NEAR(body->position().y, rest.y, 1e-4);
        EXPECT_TRUE(body->sleeping()) << "fifty resting chests cost nothing";
        EXPECT_TRUE(a.t.errors().empty()) << testing::PrintToString(a.t.errors());
    }
}

// A kappa chasing the player up a step passes pouches hanging in its way, a cache on the
// step and a chest on the floor exactly as it runs with none there: not stopped, not
// pushed, and not lifted (a pouch is no ground to leap from).
TEST(PickupTemplates, AnEnemyChasesThroughPickupsAsIfTheyWereNotThere) {
    const std::string chaser = placed("player", 8, 1) + placed("enemy_kappa", -4, 0.3f);
    // P3 and P4 hang in its leap up the step (it springs from x 0.75 to a height of 2.6).
    const std::string pickups = placed("ammo_pouch", -2, 0.3f, "P1") + placed("ammo_pouch", 0, 0.5f, "P2") +
                                placed("ammo_pouch", 0.85f, 0.75f, "P3") + placed("ammo_pouch", 1.2f, 1.95f, "P4") +
                                placed("ammo_pouch", 2.4f, 1.3f, "P5") + placed("ammo_pouch", 3.2f, 0.8f, "P6") +
                                placed("ammo_cache", 4, 0.75f, "Cache") +
                                placed("chest", -1, kChestHalfHeight + 0.01f, "Chest");
    auto run = [&](const std::string& extra) {
        Arena a(arena(chaser + extra, true));
        std::vector<host::Vec2> track;
        for (int frame = 0; frame < 300; ++frame) {
            a.t.step();
            host::Object* kappa = a.t.app().find("Kappa");
            if (!kappa) break;
            track.push_back(kappa->transform().position().xy());
        }
        EXPECT_TRUE(a.t.errors().empty()) << testing::PrintToString(a.t.errors());
        return track;
    };
    const std::vector<host::Vec2> alone = run("");
    ASSERT_EQ(alone.size(), 300u);
    ASSERT_GT(alone.back().x, 3) << "the kappa should have gone up the step";
    ASSERT_GT(alone.back().y, 0.5f);

    Arena a(arena(chaser + pickups, true));
    std::vector<host::Vec2> before;
    for (const char* p : {"P1", "P2", "P3", "P4", "P5", "P6", "Cache"}) before.push_back(a.at(p));
    for (int frame = 0; frame < 300; ++frame) {
        a.t.step();
        host::Object* kappa = a.t.app().find("Kappa");
        ASSERT_NE(kappa, nullptr) << "frame " << frame;
        host::Vec2 p = kappa->transform().position().xy();
        ASSERT_NEAR(p.x, alone[static_cast<std::size_t>(frame)].x, 1e-4) << "frame " << frame;
        ASSERT_NEAR(p.y, alone[static_cast<std::size_t>(frame)].y, 1e-4) << "frame " << frame;
    }
    std::size_t i = 0;
    for (const char* p : {"P1", "P2", "P3", "P4", "P5", "P6", "Cache"}) {
        ASSERT_NE(a.t.path(p), nullptr) << p;
        EXPECT_EQ(a.at(p), before[i++]) << p << " hangs where it was placed";
    }
    EXPECT_NEAR(a.at("Chest").x, -1, 1e-4);
    EXPECT_NEAR(a.at("Chest").y, kChestHalfHeight, 0.02f);
}

// The player's auto-aim picks the nearest enemy, not a nearer pickup, and the shuriken
// flies through the pickups on its way to hit it.
TEST(PickupTemplates, ThePlayersShotsFlyThroughPickupsToTheEnemy) {
    Arena a(arena(placed("player", 0, 0.5f) + placed("practice_target", 4, 0.44f, "Target") +
                  placed("ammo_pouch", 1, 0.94f, "P1") + placed("ammo_pouch", 2, 0.72f, "P2") +
                  placed("ammo_cache", 2.6f, 0.6f, "Cache") + placed("ammo_pouch", 3, 0.51f, "P3") +
                  placed("chest", 3.4f, kChestHalfHeight + 0.01f, "Chest")));
    state::staticinfo::Ammo = 100;
    a.t.step(30);  // settled, the shuriken's cooldown run out
    host::Object* player = a.t.app().find("Player_Obj");
    host::Object* target = a.t.path("Target");
    ASSERT_TRUE(player && target);
    auto* movement = target->get<enemies::EnemyMovement>();
    const float health = movement->Health;
    std::vector<host::Vec2> before;
    for (const char* p : {"P1", "P2", "Cache", "P3", "Chest"}) before.push_back(a.at(p));

    player->get<player::PlayerController>()->FireBullet();
    EXPECT_EQ(player->get<player::PlayerController>()->NearestOBj.get(), target);
    a.t.stepSeconds(1);
    EXPECT_LT(movement->Health, health) << "the shuriken never reached the dummy";
    std::size_t i = 0;
    for (const char* p : {"P1", "P2", "Cache", "P3", "Chest"}) {
        ASSERT_NE(a.t.path(p), nullptr) << p;
        EXPECT_NEAR(a.at(p).x, before[i].x, 1e-4) << p;
        EXPECT_NEAR(a.at(p).y, before[i].y, 1e-4) << p;
        ++i;
    }
    EXPECT_TRUE(a.t.errors().empty()) << testing::PrintToString(a.t.errors());
}

// The player walking into each pickup hears it in contactBegin (a trigger would only
// tell triggerEnter). The recorder on the player takes the pickup in that hook, as the
// player's own contact handling does, and then the walk goes on exactly as it does with
// nothing in the way. The chest bursts once, at the chest, and the burst is soon gone.
TEST(PickupTemplates, ThePlayerWalkingIntoAPickupHearsItInContactBeginAndIsNotStopped) {
    struct Case {
        const char* templ;
        const char* name;
        const char* tag;
        float y;
        bool bursts;
    };
    const Case cases[] = {
        {"ammo_pouch", "Ammo_Pouch", "Collect_Coin", 0.5f, false},
        {"ammo_pouch", "Ammo_Pouch", "Collect_Coin", 0.95f, false},  // at head height
        {"ammo_cache", "Ammo_Cache", "Collect_Coin1", 0.3f, false},
        {"chest", "Chest", "Collect_Chest", kChestHalfHeight + 0.01f, true},
    };
    auto walk = [](Arena& a) {
        host::Object* player = a.t.app().find("Player_Obj");
        auto& log = player->add<testing_support::ContactLog>();
        log.Name = "player";
        log.RemoveOtherOn = "begin";
        player->add<testing_support::Walker>().Velocity = {3, 0};
        return player;
    };
    std::vector<float> alone;
    {
        Arena a(arena(placed("player", 0, 0.5f)));
        a.t.step(30);
        host::Object* player = walk(a);
        for (int frame = 0; frame < 50; ++frame) {
            a.t.step();
            alone.push_back(player->transform().position().x);
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.templ << " at y " << c.y);
        Arena a(arena(placed("player", 0, 0.5f) + placed(c.templ, 2, c.y)));
        a.t.step(30);  // the chest settles on the floor
        host::Object* pickup = a.t.app().find(c.name);
        ASSERT_NE(pickup, nullptr);
        EXPECT_EQ(pickup->tag(), c.tag);
        const host::Vec3 where = pickup->transform().position();
        host::ObjectRef ref(pickup);
        host::Object* player = walk(a);
        const std::string begin = std::string("player begin ") + c.name;
        int touchFrame = -1;
        for (int frame = 0; frame < 50; ++frame) {
            a.t.step();
            if (touchFrame < 0 && a.t.log().count(begin) > 0) {
                touchFrame = frame;
                EXPECT_FALSE(ref) << "taken in the hook";
                std::vector<host::Object*> bursts = a.t.named("Chest_Burst");
                ASSERT_EQ(bursts.size(), c.bursts ? 1u : 0u);
                if (c.bursts) {
                    EXPECT_NEAR(bursts[0]->transform().position().x, where.x, 1e-3);
                    EXPECT_NEAR(bursts[0]->transform().position().y, where.y, 1e-3);
                }
            }
            ASSERT_NEAR(player->transform().position().x, alone[static_cast<std::size_t>(frame)], 1e-4)
                << "frame " << frame;
        }
        EXPECT_GE(touchFrame, 0) << "never touched";
        EXPECT_EQ(a.t.log().count(begin), 1u);
        EXPECT_EQ(a.t.log().count(std::string("player enter ") + c.name), 0u) << "the pickup is solid";
        a.t.stepSeconds(1);
        EXPECT_TRUE(a.t.named("Chest_Burst").empty()) << "the burst removes itself";
        EXPECT_TRUE(a.t.errors().empty()) << testing::PrintToString(a.t.errors());
    }
}
