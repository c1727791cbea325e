#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "enemies/BulletController.h"
#include "host/physics/Body.h"
#include "support/GameScenes.h"

using enemies::BulletController;
using testing_support::TestApp;

namespace {

// A bullet at rest at the origin and, far off, something for it to meet, brought up
// against it at a chosen moment. Frames and physics steps are both 0.01 s, so a contact
// made after n frames is heard when the bullet has counted n frames.
struct Range {
    TestApp t;
    host::ObjectRef bullet;

    struct Other {
        std::string name = "Wall";
        std::string tag = "Obstacle";
        float at = 0.6f;  // where its centre is brought, to the right of the bullet (or left)
        bool body = false;
    };

    Range(const std::string& bulletName, const Other& other, float knockback = 0,
          const std::string& particles = "t_spark")
        : t(options()) {
        t.putTemplate("t_spark", R"({"name": "Spark"})");
        // Sized so that its near side just reaches into the thin skin that shapes count as
        // touching, by less than the physics corrects: nothing is pushed apart.
        float halfWidth = std::fabs(other.at) - 0.1f - 0.008f;
        std::string otherBody = other.body ? R"({"type": "Body", "Mass": 2, "GravityScale": 0}, )" : "";
        bool ok = t.loadSceneText(R"({"objects": [
          {"name": ")" + bulletName + R"(", "tag": "EnemyBullet", "components": [
            {"type": "Body", "GravityScale": 0, "Bullet": true}, {"type": "CircleShape", "Radius": 0.1},
            {"type": "BulletController", "Particles": ")" + particles + R"(", "Knockback": )" +
                                  std::to_string(knockback) + R"(}]},
          {"name": ")" + other.name + R"(", "tag": ")" + other.tag + R"(", "position": [50, 0], "components": [)" +
                                  otherBody + R"({"type": "BoxShape", "Size": [)" + std::to_string(2 * halfWidth) +
                                  R"(, 1]}]}]})");
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
        bullet = t.path(bulletName);
        otherPath = other.name;
        otherAt = other.at;
    }

    static TestApp::Options options() {
        TestApp::Options o = testing_support::gameOptions(0.01f);
        o.physicsStep = 0.01f;
        return o;
    }

    // Brings the other object up against the bullet after `seconds`, and runs the frame in
    // which they touch.
    void meetAfter(float seconds) {
        t.stepSeconds(seconds);
        other()->transform().setPosition({otherAt, 0, 0});
        t.step();
    }

    host::Object* other() const { return t.path(otherPath); }
    BulletController& controller() const { return *bullet->get<BulletController>(); }
    std::vector<host::Object*> sparks() const { return t.named("Spark"); }
    // The impulse the other object was given, read off its velocity (it was at rest).
    host::Vec2 impulse() const {
        auto* b = other()->get<host::Body>();
        return b->velocity() * b->mass();
    }

    std::string otherPath;
    float otherAt = 0;
};

Range::Other player(float at = 1) { return {"Player_Obj", "Player", at, true}; }

}  // namespace

TEST(BulletController, ContactsCountOnlyOnceArmed) {
    struct Case {
        const char* what;
        Range::Other other;
        float at;
        bool burst;
        bool ends;
        host::Vec2 push;
    };
    for (const Case& c : {
             Case{"wall, unarmed", {}, 0.05f, false, false, {}},
             Case{"wall, armed", {}, 0.15f, true, true, {}},
             Case{"player, unarmed", player(), 0.05f, false, false, {}},
             Case{"player, armed", player(), 0.15f, true, false, {40, 0}},
         }) {
        SCOPED_TRACE(c.what);
        Range r("Bullet", c.other, 2);
        r.meetAfter(c.at);
        EXPECT_EQ(bool(r.bullet), !c.ends);
        auto sparks = r.sparks();
        ASSERT_EQ(sparks.size(), c.burst ? 1u : 0u);
        if (c.burst) {
            EXPECT_NEAR(host::distance(sparks[0]->transform().position(), {0, 0, 0}), 0, 1e-4f);
        }
        if (c.other.body) {
            host::Vec2 got = r.impulse();
            EXPECT_NEAR(got.x, c.push.x, 1e-3f);
            EXPECT_NEAR(got.y, c.push.y, 1e-3f);
        }
        // A contact heard too early is not heard again once armed.
        r.t.stepSeconds(0.2f);
        EXPECT_EQ(r.sparks().size(), c.burst ? 1u : 0u);
        EXPECT_EQ(bool(r.bullet), !c.ends);
    }
}

TEST(BulletController, KnocksThePlayerBackByTheWholeOffsetAndBurstsOnTheNamedObject) {
    struct Case {
        const char* what;
        Range::Other other;
        float knockback;
        host::Vec2 push;
        bool burst;
    };
    for (const Case& c : {
             Case{"one to the right", player(), 2, {40, 0}, true},
             Case{"no knock-back", player(), 0, {0, 0}, true},
             Case{"twice as far pushes twice as hard", player(2), 2, {80, 0}, true},
             Case{"to the left", player(-1), 2, {-40, 0}, true},
             Case{"the tag alone is pushed", {"Decoy", "Player", 1, true}, 2, {40, 0}, false},
             Case{"the name alone bursts", {"Player_Obj", "Untagged", 1, true}, 2, {0, 0}, true},
         }) {
        SCOPED_TRACE(c.what);
        Range r("Bullet", c.other, c.knockback);
        r.meetAfter(0.15f);
        host::Vec2 got = r.impulse();
        EXPECT_NEAR(got.x, c.push.x, 1e-3f);
        EXPECT_NEAR(got.y, c.push.y, 1e-3f);
        EXPECT_EQ(r.sparks().size(), c.burst ? 1u : 0u);
        // The player's own contact handling takes the bullet away, not the bullet.
        EXPECT_TRUE(r.bullet);
    }
}

TEST(BulletController, APlayerWithoutABodyIsNotPushedButStillBurstsIt) {
    Range r("Bullet", {"Player_Obj", "Player", 1, false}, 2);
    r.meetAfter(0.15f);
    EXPECT_NEAR(r.controller().Knock.x, 1, 1e-4f);
    EXPECT_NEAR(r.controller().Knock.y, 0, 1e-4f);
    EXPECT_EQ(r.sparks().size(), 1u);
    EXPECT_TRUE(r.bullet);
    EXPECT_TRUE(r.t.errors().empty()) << testing::PrintToString(r.t.errors());
}

TEST(BulletController, LivesASecondUnlessAnArmedWallContactEndsIt) {
    struct Case {
        const char* name;
        bool wall;  // met at 0.15 s
    };
    // A skull bullet bursts on the wall but flies on until its time is up.
    for (Case c : {Case{"Bullet", false}, Case{"Skull_Bullet 1", true}}) {
        SCOPED_TRACE(c.name);
        Range r(c.name, {});
        if (c.wall) r.meetAfter(0.15f);
        EXPECT_EQ(r.sparks().size(), c.wall ? 1u : 0u);
        r.t.stepSeconds(static_cast<float>(0.98 - r.t.app().time().now()));
        EXPECT_TRUE(r.bullet);
        r.t.stepSeconds(0.04f);
        EXPECT_FALSE(r.bullet);
    }
}

TEST(BulletController, WithoutAnEffectItStillEndsOnAWall) {
    Range r("Bullet", {}, 0, "");
    r.meetAfter(0.15f);
    EXPECT_FALSE(r.bullet);
    EXPECT_TRUE(r.sparks().empty());
    EXPECT_TRUE(r.t.errors().empty()) << testing::PrintToString(r.t.errors());
}
