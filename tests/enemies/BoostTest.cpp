/*
 * Tests the launch pad in a small scene loaded from text. Each test builds a Pad with its rider
 * parked at x = 50, outside the trigger, brings it in with enter() and reads from impulse() what
 * that entry gave. A rider tagged as the player must get 75 along the pad's world up; the others
 * must get nothing. Between two entries leave() has to run, so that the second counts as a new
 * one.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/physics/Body.h"
#include "support/GameScenes.h"

using testing_support::TestApp;

namespace {

// A launch pad (a trigger) at the origin on a mount, and a body of mass 2 without gravity
// far off, dropped into the pad's area. A lamp on the pad tells that something entered.
struct Pad {
    TestApp t;
    host::ObjectRef rider;

    Pad(const std::string& riderJson, float mountDegrees = 0, float padDegrees = 0) : t(testing_support::gameOptions()) {
        bool ok = t.loadSceneText(R"({"objects": [
          {"name": "Mount", "rotation": )" + std::to_string(mountDegrees) + R"(, "children": [
            {"name": "Pad", "rotation": )" + std::to_string(padDegrees) + R"(, "components": [
              {"type": "BoxShape", "Size": [2, 2], "Trigger": true}, {"type": "Boost"},
              {"type": "SensorLamp", "Label": "pad"}]}]},
          )" + riderJson + "]}");
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
        rider = t.path("Rider");
        t.step();
    }

    static std::string riderTagged(const std::string& tag) {
        return R"({"name": "Rider", "tag": ")" + tag + R"(", "position": [50, 0], "components": [
          {"type": "Body", "Mass": 2, "GravityScale": 0}, {"type": "BoxShape", "Size": [0.5, 0.5]}]})";
    }

    // Stops the rider inside the pad and runs the frame in which it enters.
    void enter() {
        host::Body* body = rider->get<host::Body>();
        body->setVelocity({});
        rider->transform().setPosition({0, 0, 0});
        t.step();
    }
    void leave() {
        rider->transform().setPosition({50, 0, 0});
        t.step();
    }

    // Velocity times mass equals the push only because enter() zeroes the velocity first and the
    // rider has no gravity: a speed of 37.5 at mass 2 reads as 75.
    host::Vec2 impulse() const {
        host::Body* body = rider->get<host::Body>();
        return body->velocity() * body->mass();
    }
};

}  // namespace

TEST(Boost, LaunchesThePlayerAlongThePadsWorldUp) {
    struct Case {
        const char* what;
        float mount;
        float pad;
        host::Vec2 push;
    };
    // In the last case the mount's 30 degrees and the pad's 60 add up to 90, which turns up from
    // (0, 1) to (-1, 0), hence the same push as for the pad turned 90 by itself.
    for (Case c : {
             Case{"upright", 0, 0, {0, 75}},
             Case{"a quarter turn anticlockwise", 0, 90, {-75, 0}},
             Case{"turned partly by its mount", 30, 60, {-75, 0}},
         }) {
        SCOPED_TRACE(c.what);
        Pad p(Pad::riderTagged("Player"), c.mount, c.pad);
        p.enter();
        EXPECT_NEAR(p.impulse().x, c.push.x, 1e-3f);
        EXPECT_NEAR(p.impulse().y, c.push.y, 1e-3f);
    }
}

// The second launch also reads 75, not 150, because enter() clears the speed left from the first.
TEST(Boost, LaunchesAgainOnEveryEntry) {
    Pad p(Pad::riderTagged("Player"));
    p.enter();
    p.leave();
    p.enter();
    EXPECT_TRUE(p.t.path("Mount/Pad"));
    EXPECT_NEAR(p.impulse().y, 75, 1e-3f);
}

TEST(Boost, LeavesEverythingElseAlone) {
    struct Case {
        const char* what;
        std::string rider;
        const char* entering;
    };
    for (const Case& c : {
             Case{"an enemy", Pad::riderTagged("Enemy"), "Rider"},
             Case{"an enemy bullet", Pad::riderTagged("EnemyBullet"), "Rider"},
             // The shape that enters is tagged as the player, but the body is its parent's.
             Case{"a player shape without a body", R"({"name": "Rider", "position": [50, 0], "components": [
                    {"type": "Body", "Mass": 2, "GravityScale": 0}], "children": [
                    {"name": "Board", "tag": "Player", "components": [{"type": "BoxShape", "Size": [0.5, 0.5]}]}]})",
                  "Board"},
         }) {
        SCOPED_TRACE(c.what);
        Pad p(c.rider);
        p.enter();
        // Proves that the shape did reach the trigger; otherwise the zero impulse below would also
        // pass for a rider that missed the pad.
        EXPECT_EQ(p.t.log().count(std::string("pad on (") + c.entering + ")"), 1u);
        EXPECT_EQ(p.impulse(), host::Vec2(0, 0));
        EXPECT_TRUE(p.t.errors().empty()) << testing::PrintToString(p.t.errors());
    }
}
