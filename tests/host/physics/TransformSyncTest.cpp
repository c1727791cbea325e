/*
 * Checks that an object's transform and its physics body stay in agreement, whichever of the two
 * is moved. Game code writes a transform and the next step carries it to the body; the step moves
 * the body and the result comes back to the transform, through a parent if there is one. Setting
 * the position on the body itself reaches the object at once. Further cases cover switched-off
 * bodies, the pose used for drawing between two steps, and what is left after a scene change.
 * Expected values are worked out from the step length and a gravity of 9.81.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/PhysicsTestSupport.h"

using host::Body;
using host::BodyType;
using host::Object;
using host::Vec2;
using testing_support::addBody;
using testing_support::addBox;
using testing_support::ContactLog;
using testing_support::makeCrate;
using testing_support::makeGround;
using testing_support::makeObject;
using testing_support::physicsOf;
using testing_support::physicsOptions;
using testing_support::TestApp;

namespace {

// Seconds of simulated time in one physics step, so fifty steps a second. The expected positions
// are computed from it, so it has to match the step the app really uses.
constexpr float kStep = 0.02f;

// With the default frame time, one frame is one step, and step(10) means ten physics steps. The
// drawing tests pass a shorter frame time, so that some frames fall between steps.
struct Fixture : testing_support::PhysicsScene {
    explicit Fixture(float frameTime = kStep) : PhysicsScene(frameTime) {}
    // Dereferences the result directly, so the app must have this service registered.
    host::PoseInterpolation& poses() { return *app().service<host::PoseInterpolation>(); }
};

}  // namespace

TEST(TransformSync, MovingTheObjectTeleportsItsBodyWhichKeepsItsVelocity) {
    Fixture f;
    Object& crate = makeCrate(f.app(), "Crate", {0, 10});
    Body& b = *crate.get<Body>();
    f.t.step(10);
    float falling = b.velocity().y;
    // Ten steps of gravity give about -1.96. The assertion makes sure there is a real speed to
    // lose before the crate is moved.
    ASSERT_LT(falling, -1.0f);
    crate.transform().setPosition({5, 20, 3});
    f.t.step();
    EXPECT_NEAR(crate.transform().position().x, 5.0f, 1e-4f);
    // The step adds gravity to the speed first and then moves by the new speed. From about -1.96
    // the speed becomes -2.16, so y ends near 20 - 0.043. Had the move reset the speed, y would be
    // about 19.996, outside the tolerance.
    EXPECT_NEAR(crate.transform().position().y, 20.0f + (falling - 9.81f * kStep) * kStep, 1e-3f);
    EXPECT_EQ(crate.transform().position().z, 3.0f) << "depth is the object's own";
    EXPECT_LT(b.velocity().y, falling);
}

// The crate's own local position is not touched when the group moves, so the change has to be
// noticed in its world position. Gravity is off, so nothing but the moves shows in the numbers.
TEST(TransformSync, MovingAParentCarriesTheBodyBelowIt) {
    Fixture f;
    Object& group = makeObject(f.app(), "Group", {0, 0});
    Object& crate = makeObject(f.app(), "Crate", {1, 5}, &group);
    Body& b = addBody(crate);
    b.setGravityScale(0);
    addBox(crate, {1, 1});
    f.t.step();
    group.transform().setPosition({10, 0, 0});
    f.t.step();
    EXPECT_NEAR(crate.transform().position().x, 11.0f, 1e-4f);
    // And the world writes back through the parent: the body moves on its own.
    b.setVelocity({1, 0});
    f.t.step(10);
    EXPECT_NEAR(crate.transform().position().x, 11.0f + 10 * kStep, 1e-3f);
    // Ten steps at speed 1 add 0.2. The local position goes from 1 to 1.2 while the group stays at
    // 10, so the world result has been converted into the parent's space.
    EXPECT_NEAR(crate.transform().localPosition().x, 1.0f + 10 * kStep, 1e-3f);
}

TEST(TransformSync, SettingTheBodysPositionMovesTheObjectAtOnce) {
    Fixture f;
    makeGround(f.app());
    Object& crate = makeCrate(f.app(), "Crate", {0, 0.55f});
    Body& b = *crate.get<Body>();
    f.t.stepSeconds(1.5f);
    // The crate must be asleep here, since the later fall is meant to show that moving a body
    // wakes it. A body left asleep would hang at y = 4.
    ASSERT_TRUE(b.sleeping());
    b.setPosition({8, 4});
    // Checked before any step is run: the object follows at once and does not wait for the next
    // step.
    EXPECT_EQ(crate.transform().position().xy(), (Vec2{8, 4}));
    auto hit = physicsOf(f.t).raycast({8, 10}, {0, -1}, 20);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object, &crate) << "queries see it where it was put";
    f.t.stepSeconds(1.5f);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f) << "woken where it was put, it fell";
    b.setRotation(30);
    EXPECT_NEAR(crate.transform().rotation(), 30.0f, 1e-4f);
}

TEST(TransformSync, ASwitchedOffBodyStandsStillAndTouchesNothing) {
    Fixture f;
    makeGround(f.app());
    Object& zone = makeObject(f.app(), "Zone", {0, 3});
    addBox(zone, {4, 1}, true);
    zone.add<ContactLog>().Name = "zone";
    zone.get<ContactLog>()->LogStay = false;
    Object& crate = makeCrate(f.app(), "Crate", {0, 6});
    f.t.step();
    crate.setActive(false);
    f.t.stepSeconds(1);
    // Exactly one step of falling happened before the crate was switched off: 6 - 9.81 * 0.02 *
    // 0.02, or about 5.996. The exact comparison shows that the second spent switched off added
    // nothing.
    EXPECT_EQ(crate.transform().position().y, 6.0f - 9.81f * kStep * kStep);
    crate.setActive(true);
    f.t.stepSeconds(2);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    // The crate passed through the zone once, after it was switched back on, and switching it off
    // and on must not add an entry of its own.
    EXPECT_EQ(f.app().log().count("zone enter Crate"), 1u);
    // A disabled Body component stops its body too.
    crate.get<Body>()->setEnabled(false);
    crate.transform().setPosition({0, 6, 0});
    f.t.stepSeconds(1);
    EXPECT_EQ(crate.transform().position().y, 6.0f);
}

TEST(TransformSync, BodiesAreDrawnBetweenStepsWhileGameCodeReadsTheSimulatedPose) {
    // 120 frames a second against 50 steps: most frames have no step.
    Fixture f(1.0f / 120);
    Object& ball = makeObject(f.app(), "Ball", {0, 0});
    Body& b = addBody(ball);
    b.setGravityScale(0);
    b.setInterpolate(true);
    ball.add<host::CircleShape>();
    Object& sprite = makeObject(f.app(), "Sprite", {1, 0}, &ball);
    Object& plain = makeCrate(f.app(), "Plain", {0, 5});
    plain.get<Body>()->setGravityScale(0);
    b.setVelocity({10, 0});
    // Twelve frames are 0.1 seconds, or five steps, so the ball has an earlier and a current pose
    // to be drawn between.
    f.t.step(12);
    float lastDrawn = -1;
    for (int i = 0; i < 24; ++i) {
        f.t.step();
        Vec2 at;
        float turn = 0;
        ASSERT_TRUE(f.poses().drawPose(ball, at, turn));
        float fraction = f.app().time().stepFraction();
        float simulated = ball.transform().position().x;
        // One step behind the simulation, part of the way to it.
        EXPECT_NEAR(at.x, simulated - 10 * kStep * (1 - fraction), 1e-3f) << "frame " << i;
        // Strictly further each time, also on frames without a step, where the simulated position
        // stands still and only the fraction grows.
        EXPECT_GT(at.x, lastDrawn) << "it moves on every frame";
        lastDrawn = at.x;
        Vec2 spriteAt;
        ASSERT_TRUE(f.poses().drawPose(sprite, spriteAt, turn));
        EXPECT_NEAR(spriteAt.x, at.x + 1, 1e-4f) << "a child keeps its place on the body";
    }
    Vec2 ignored;
    float turn = 0;
    EXPECT_FALSE(f.poses().drawPose(plain, ignored, turn)) << "a body that does not interpolate";
    ball.transform().setPosition({50, 0, 0});
    // No step has run since the move. A pose blended from the old place would show the ball
    // sliding across the 50 units instead of jumping there.
    EXPECT_FALSE(f.poses().drawPose(ball, ignored, turn)) << "moved by game code: drawn where it was put";
}

TEST(TransformSync, TurningIsDrawnTheShortWayRound) {
    Fixture f(1.0f / 100);
    Object& wheel = makeObject(f.app(), "Wheel", {0, 0});
    Body& b = addBody(wheel);
    b.setGravityScale(0);
    b.setInterpolate(true);
    wheel.add<host::CircleShape>();
    wheel.transform().setRotation(170);
    // One step takes the wheel from 170 to 190, the same angle as -170. Blending the bare numbers
    // 170 and -170 would pass through 0 and swing the wheel nearly all the way round backwards.
    b.setAngularVelocity(1000);  // 20 degrees a step, across 180
    f.t.step(2);
    // Two frames of 0.01 make one step. This third frame lies about halfway to the next, so the
    // wheel is drawn about 10 degrees behind.
    f.t.step();
    Vec2 at;
    float drawn = 0;
    ASSERT_TRUE(f.poses().drawPose(wheel, at, drawn));
    float now = wheel.transform().rotation();
    // Measured against the current angle and not against a fixed number, so it holds whether that
    // angle is given as 190 or as -170.
    EXPECT_NEAR(drawn, now - 20 * (1 - f.app().time().stepFraction()), 0.05f);
}

// Loads one scene over another and back. In the first scene the two objects overlap from the
// start, so the world is still holding a live trigger contact when that scene is taken away.
TEST(TransformSync, ASceneChangeLeavesNothingBehind) {
    TestApp t(physicsOptions());
    const char* overlapping = R"({"objects": [
      {"name": "Zone", "components": [{"type": "BoxShape", "Size": [4, 4], "Trigger": true},
                                      {"type": "ContactLog", "Name": "zone"}]},
      {"name": "Crate", "components": [{"type": "Body", "GravityScale": 0}, {"type": "BoxShape"},
                                       {"type": "ContactLog", "Name": "crate"}]}]})";
    ASSERT_TRUE(t.loadSceneText(overlapping, "First"));
    t.step(3);
    ASSERT_EQ(t.log().count("zone enter Crate"), 1u);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5], "components": [{"type": "BoxShape", "Size": [10, 1]}]},
      {"name": "Ball", "position": [0, 3], "components": [{"type": "Body"}, {"type": "CircleShape"},
                                                          {"type": "ContactLog", "Name": "ball"}]}]})",
                                "Second"));
    // Cleared after the load, so whatever the change of scene itself logged does not count. From
    // here on, no entry may come from the zone or the crate of the first scene.
    t.log().clear();
    t.stepSeconds(2);
    EXPECT_EQ(t.log().count("ball begin Ground"), 1u);
    EXPECT_EQ(t.log().countContaining("zone"), 0u);
    EXPECT_EQ(t.log().countContaining("crate"), 0u);
    EXPECT_NEAR(t.path("Ball")->transform().position().y, 0.5f, 0.03f);
    // And back again: the same scene works a second time.
    ASSERT_TRUE(t.loadSceneText(overlapping, "First"));
    t.step(3);
    // The log was emptied in between, so this one entry belongs to the second visit. A contact
    // remembered from the first visit would have kept it from appearing.
    EXPECT_EQ(t.log().count("zone enter Crate"), 1u);
}

// Here the bad position is set again before every step, as a faulty script would do. The report is
// tied to going from a good position to a bad one, so ten bad frames give one message, and one
// good step in between allows the next.
TEST(TransformSync, AnObjectKeptAtAPositionThatIsNotANumberIsReportedOncePerVisit) {
    Fixture f;
    Object& crate = makeCrate(f.app(), "Crate", {0, 10});
    f.t.step();
    auto moveBadly = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            crate.transform().setPosition({std::nanf(""), 10, 0});
            f.t.step();
        }
    };
    moveBadly(10);
    EXPECT_EQ(f.t.errors().size(), 1u);
    crate.transform().setPosition({0, 10, 0});
    f.t.step();
    moveBadly(3);
    EXPECT_EQ(f.t.errors().size(), 2u) << "a good position came in between";
}
