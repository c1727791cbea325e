/*
 * Checks how Body responds to impulses, forces, gravity, type changes, speed limits and contacts
 * by building small scenes, stepping them and reading back velocities and transforms. Cases in a
 * table or loop get a fresh scene each, so nothing carries over from one to the next. The usual
 * order is object, body, shape, settings, then steps. Expected values are worked out from the step
 * length, so they hold while one step() advances the physics once. The last tests load bodies from
 * scene text, with good data, bad data and no physics service.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "support/PhysicsTestSupport.h"

using host::Body;
using host::BodyType;
using host::Vec2;
using testing_support::addBody;
using testing_support::addBox;
using testing_support::makeGround;
using testing_support::makeObject;
using testing_support::physicsOf;
using testing_support::physicsOptions;
using testing_support::TestApp;

namespace {

// Expected values are multiples of this, so it has to equal the physics step the scene runs at; 50
// steps make a second.
constexpr float kStep = 0.02f;

// The box has gravity off and nothing near it, so its velocity comes from what the test applies
// alone. Tests that need gravity set the scale again afterwards.
struct Fixture : testing_support::PhysicsScene {
    Body& floatingBox(Vec2 at = {0, 5}, float mass = 1) {
        auto& o = makeObject(app(), "Box", at);
        Body& b = addBody(o, BodyType::Dynamic, mass);
        b.setGravityScale(0);
        addBox(o, {1, 1});
        return b;
    }
};

// The label goes into the failure message because rows of a table share the same check and could
// not be told apart by line.
void expectNear(Vec2 actual, Vec2 expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
}

}  // namespace

TEST(Body, ImpulseAndForceGiveTheVelocitiesPhysicsSays) {
    struct Case {
        const char* name;
        float mass;
        float drag;
        Vec2 impulse;
        Vec2 force;
        Vec2 afterImpulse;  // read at once
        Vec2 afterStep;     // after one physics step
    };
    // An impulse changes the velocity by J / m at once; a force by F / m x step, over the
    // next step; drag then divides by (1 + step x drag).
    const Case cases[] = {
        {"jump impulse", 1, 0, {0, 25}, {}, {0, 25}, {0, 25}},
        {"heavier body", 2, 0, {25, 0}, {}, {12.5f, 0}, {12.5f, 0}},
        {"held-key force", 1, 0, {}, {110, 0}, {}, {110 * kStep, 0}},
        {"force on a light body", 0.5f, 0, {}, {110, 0}, {}, {110 / 0.5f * kStep, 0}},
        {"force with drag", 1, 1, {}, {110, 0}, {}, {110 * kStep / (1 + kStep), 0}},
        {"impulse and force together", 1, 0, {0, 25}, {0, -50}, {0, 25}, {0, 25 - 50 * kStep}},
    };
    // For "force with drag" the step adds 110 x 0.02 = 2.2, and drag leaves 2.2 / 1.02, about
    // 2.157. For "impulse and force together" the velocity is 25 at once and 25 - 50 x 0.02 = 24
    // after the step.
    for (const Case& c : cases) {
        Fixture f;
        Body& b = f.floatingBox({0, 5}, c.mass);
        b.setLinearDrag(c.drag);
        b.impulse(c.impulse);
        // Read before force() is called and before any step, so it shows the impulse alone and
        // that it does not wait for the simulation.
        expectNear(b.velocity(), c.afterImpulse, 1e-4f, c.name);
        b.force(c.force);
        f.t.step();
        expectNear(b.velocity(), c.afterStep, 1e-3f, c.name);
    }
}

TEST(Body, AForceLastsOneStepAndMovesTheObject) {
    Fixture f;
    Body& b = f.floatingBox({0, 5});
    // 50 x 0.02 on a mass of 1 gives 1 unit/s. The position check below counts all five steps, 5 x
    // 1 x 0.02 = 0.1, because the step that applies the force already moves the box at the new
    // speed.
    b.force({50, 0});
    f.t.step();
    Vec2 v = b.velocity();
    EXPECT_NEAR(v.x, 1.0f, 1e-4f);
    f.t.step(4);
    EXPECT_NEAR(b.velocity().x, 1.0f, 1e-4f) << "the force was cleared after its step";
    // Game code reads the simulated position from the transform.
    EXPECT_NEAR(b.object().transform().position().x, 5 * 1.0f * kStep, 1e-4f);
    EXPECT_NEAR(b.position().x, b.object().transform().position().x, 1e-6f);
}

// Ten steps last 0.2 s, so the speed should be gravity x scale x 0.2; scale 0 must leave the box
// hanging still.
TEST(Body, GravityScaleSetsHowFastItFalls) {
    for (float scale : {0.0f, 1.0f, 3.0f}) {
        Fixture f;
        Body& b = f.floatingBox({0, 50});
        b.setGravityScale(scale);
        f.t.step(10);
        EXPECT_NEAR(b.velocity().y, host::Physics::kDefaultGravity * scale * 10 * kStep, 1e-3f) << "scale " << scale;
    }
}

TEST(Body, ForceAndImpulseWakeASleepingBody) {
    for (bool useImpulse : {false, true}) {
        Fixture f;
        makeGround(f.app());
        auto& o = makeObject(f.app(), "Box", {0, 0.6f});
        Body& b = addBody(o);
        addBox(o, {1, 1});
        f.t.stepSeconds(2);
        // The box must really be asleep here, or the checks below would pass without anything
        // having been woken.
        ASSERT_TRUE(b.sleeping());
        if (useImpulse)
            b.impulse({5, 0});
        else
            b.force({200, 0});
        // Waking happens in the call itself, before the next step. That step then brings about 5
        // units/s from the impulse or 200 x 0.02 = 4 from the force, less friction, hence the
        // loose limit of 1.
        EXPECT_FALSE(b.sleeping());
        f.t.step();
        EXPECT_GT(b.velocity().x, 1.0f) << (useImpulse ? "impulse" : "force");
    }
}

TEST(Body, BoxFallsAndRestsOnTheGround) {
    Fixture f;
    makeGround(f.app(), 1.0f);
    // The box is 2 high and the ground's top is at 1, so its centre should come to rest at 2.
    auto& o = makeObject(f.app(), "Box", {0, 6});
    Body& b = addBody(o);
    addBox(o, {1, 2});
    f.t.stepSeconds(0.5f);
    EXPECT_LT(o.transform().position().y, 6.0f);
    f.t.stepSeconds(2.5f);
    // The world keeps a skin of about 0.015 between resting shapes.
    EXPECT_NEAR(o.transform().position().y, 1.0f + 1.0f, 0.03f);
    EXPECT_NEAR(b.velocity().y, 0.0f, 0.01f);
}

TEST(Body, KinematicAndStaticBodiesAreNotPushed) {
    Fixture f;
    auto& k = makeObject(f.app(), "Kinematic", {0, 0});
    Body& kb = addBody(k, BodyType::Kinematic);
    addBox(k, {1, 1});
    auto& s = makeObject(f.app(), "Static", {5, 0});
    Body& sb = addBody(s, BodyType::Static);
    addBox(s, {1, 1});
    // A kinematic body still moves by the velocity it is given: 2 x 10 x 0.02 = 0.4 units. The
    // large force and impulse would show up clearly if they were applied.
    kb.setVelocity({2, 0});
    kb.force({1000, 0});
    kb.impulse({0, 1000});
    sb.impulse({1000, 0});
    f.t.step(10);
    EXPECT_NEAR(k.transform().position().x, 2 * 10 * kStep, 1e-4f);
    EXPECT_NEAR(k.transform().position().y, 0.0f, 1e-6f) << "no gravity, no impulse on a kinematic body";
    EXPECT_EQ(s.transform().position().x, 5.0f);
    // A kinematic body pushes a dynamic one out of its way.
    auto& d = makeObject(f.app(), "Dynamic", {2.2f, 0});
    Body& db = addBody(d);
    db.setGravityScale(0);
    addBox(d, {1, 1});
    // The kinematic box's right edge is at 0.4 + 0.5 = 0.9 and the dynamic box's left edge at 2.2
    // - 0.5 = 1.7. Twenty steps of 0.04 cover just that 0.8, so with fewer steps they would not
    // touch.
    f.t.step(20);
    EXPECT_GT(d.transform().position().x, 2.2f);
}

TEST(Body, ChangingTheTypeAtRunTimeTakesEffectAtTheNextStep) {
    Fixture f;
    auto& o = makeObject(f.app(), "Box", {0, 5});
    Body& b = addBody(o, BodyType::Static);
    addBox(o, {1, 1});
    f.t.step(5);
    EXPECT_EQ(o.transform().position().y, 5.0f);
    b.setType(BodyType::Dynamic);
    f.t.step(5);
    EXPECT_LT(o.transform().position().y, 5.0f);
    EXPECT_NEAR(b.mass(), 1.0f, 0);
    // The impulse is sideways so that the fall does not mix into the result: 3 / 1 = 3 units/s
    // along x.
    b.impulse({3, 0});
    EXPECT_NEAR(b.velocity().x, 3.0f, 1e-4f) << "the mass is kept across the change";
}

// The ramp has no Body and falls away to the right at 30 degrees. A box free to turn tips
// clockwise towards -30, so passing -10 is proof enough, while a fixed one must stay at 0.
TEST(Body, FixedRotationKeepsItUpright) {
    for (bool fixed : {false, true}) {
        Fixture f;
        auto& ramp = makeObject(f.app(), "Ramp", {0, 0});
        ramp.transform().setLocalRotation(-30);
        addBox(ramp, {20, 1});
        auto& o = makeObject(f.app(), "Box", {0, 2.5f});
        Body& b = addBody(o);
        b.setFixedRotation(fixed);
        addBox(o, {1, 1});
        f.t.stepSeconds(1.5f);
        float r = o.transform().rotation();
        if (fixed)
            EXPECT_NEAR(r, 0.0f, 1e-4f);
        else
            EXPECT_LT(r, -10.0f) << "a free box settles onto the slope";
    }
}

// At 500 units/s a step would cover 10 units; it is cut to 2. The stored velocity is cut as well,
// to 2 / 0.02 = 100, so reading it back does not return what was set.
TEST(Body, NoBodyMovesFasterThanTwoUnitsAStep) {
    Fixture f;
    Body& b = f.floatingBox({0, 0});
    b.setVelocity({500, 0});
    f.t.step();
    EXPECT_NEAR(b.object().transform().position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(b.velocity().x, 2.0f / kStep, 0.01f);
}

// At 100 units/s the shot travels 2 units a step, forty times the floor's thickness of 0.05, so
// looking only at where it ends each step could miss the floor. Even the slowest case covers up to
// 15 units in 30 steps, enough to reach the floor 6 below.
TEST(Body, ProjectilesDoNotTunnelThroughAThinFloor) {
    struct Case {
        const char* name;
        bool bullet;
        float speed;
        bool movingFloor;  // a thin dynamic board instead of level geometry
    };
    // 100 units/s is the most a body moves at a 0.02 s step; faster is cut to it.
    const Case cases[] = {
        {"thrown shuriken", false, 25, false},        {"fast shot", false, 100, false},
        {"bullet at the limit", true, 100, false},    {"bullet asked to go faster", true, 400, false},
        {"bullet at a thin board", true, 100, true},  {"slower bullet at a board", true, 50, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        auto& floor = makeObject(f.app(), "Floor", {0, 0});
        floor.setTag("Obstacle");
        addBox(floor, {10, 0.05f});
        if (c.movingFloor) {
            // The board weighs 10000 times the shot, so a hit hardly moves it. It can still shift,
            // which is why the final check uses its current height.
            Body& fb = addBody(floor, BodyType::Dynamic, 1000);
            fb.setGravityScale(0);
        }
        auto& shot = makeObject(f.app(), "Shot", {0.3f, 6});
        Body& b = addBody(shot, BodyType::Dynamic, 0.1f);
        b.setBullet(c.bullet);
        b.setGravityScale(0);
        auto& circle = shot.add<host::CircleShape>();
        circle.setRadius(0.05f);
        b.setVelocity({0, -c.speed});
        float lowest = 6;
        for (int i = 0; i < 30; ++i) {
            f.t.step();
            // Keeps the lowest point of the whole flight, since a shot that went through and came
            // back would look fine at the end.
            lowest = std::min(lowest, shot.transform().position().y);
        }
        EXPECT_GT(lowest, floor.transform().position().y) << c.name;
    }
}

TEST(Body, BadBodyDataIsAnErrorThatNamesTheField) {
    struct Case {
        const char* body;
        const char* field;
    };
    const Case cases[] = {
        {R"({"type": "Body", "Mass": 0})", "Body.Mass"},
        {R"({"type": "Body", "Mass": -2})", "Body.Mass"},
        {R"({"type": "Body", "BodyType": "flying"})", "Body.BodyType"},
        {R"({"type": "Body", "GravityScale": "heavy"})", "Body.GravityScale"},
    };
    for (const Case& c : cases) {
        TestApp t(physicsOptions());
        std::string scene = std::string(R"({"objects": [{"name": "Crate", "components": [)") + c.body + "]}]}";
        EXPECT_FALSE(t.loadSceneText(scene, "Bad"));
        // One message has to hold both the object's name and the field; the two found in separate
        // errors do not count.
        bool named = false;
        for (const auto& e : t.errors())
            if (e.find("Crate") != std::string::npos && e.find(c.field) != std::string::npos) named = true;
        EXPECT_TRUE(named) << c.body;
    }
}

// The floats are compared exactly, so 0.3 in the text has to arrive as the same rounded value as
// 0.3f.
TEST(Body, DataSetsEveryField) {
    TestApp t(physicsOptions());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Crate", "components": [
      {"type": "Body", "BodyType": "kinematic", "Mass": 2.5, "GravityScale": 0.5, "FixedRotation": true,
       "LinearDrag": 0.3, "Bullet": true, "Interpolate": true},
      {"type": "BoxShape", "Size": [1, 1]}]}]})"));
    Body* b = t.component<Body>("Crate");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->type(), BodyType::Kinematic);
    EXPECT_EQ(b->mass(), 2.5f);
    EXPECT_EQ(b->gravityScale(), 0.5f);
    EXPECT_TRUE(b->fixedRotation());
    EXPECT_EQ(b->linearDrag(), 0.3f);
    EXPECT_TRUE(b->bullet());
    EXPECT_TRUE(b->interpolate());
}

// These options install no physics, yet the components still load. The impulse leaves the velocity
// at 0, setPosition still takes effect, and the shape's bounds follow it: centre 3 minus half the
// width of 2 puts the left edge at 2.
TEST(Body, WithoutThePhysicsServiceNothingBreaks) {
    TestApp::Options o;
    o.frameTime = 0.02f;
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Crate", "position": [1, 2], "components": [
      {"type": "Body"}, {"type": "BoxShape", "Size": [2, 2]}]}]})"));
    Body* b = t.component<Body>("Crate");
    ASSERT_NE(b, nullptr);
    b->impulse({1, 1});
    b->setPosition({3, 4});
    t.step(3);
    EXPECT_EQ(b->velocity().x, 0.0f);
    EXPECT_EQ(b->position().x, 3.0f);
    EXPECT_EQ(t.component<host::BoxShape>("Crate")->bounds().min.x, 2.0f);
}
