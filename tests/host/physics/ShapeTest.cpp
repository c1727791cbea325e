/*
 * Checks how shapes take their size and place from the object they sit on, and what they do once
 * the world runs. Most cases build a small scene, let bodies fall for a second or more and read
 * the resting height, which is half the height of whatever carries the body when the ground's top
 * is at 0. The bounds cases compare world corners directly, and one case fills the shapes from
 * scene text instead of through setters. The rest feed in sizes, point lists and numbers that make
 * no usable shape and expect the game to carry on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "support/PhysicsTestSupport.h"

using host::Body;
using host::BodyType;
using host::Bounds;
using host::Object;
using host::Vec2;
using testing_support::addBody;
using testing_support::addBox;
using testing_support::ContactLog;
using testing_support::makeGround;
using testing_support::makeObject;
using testing_support::physicsOf;
using testing_support::physicsOptions;
using testing_support::TestApp;

namespace {

using Fixture = testing_support::PhysicsScene;

// Compares world corners with a small tolerance, since rotation and scaling leave rounding in the
// last digits. The text says which case failed, as the checks run inside loops.
void expectBounds(const Bounds& b, Vec2 min, Vec2 max, const std::string& what) {
    EXPECT_NEAR(b.min.x, min.x, 1e-4f) << what;
    EXPECT_NEAR(b.min.y, min.y, 1e-4f) << what;
    EXPECT_NEAR(b.max.x, max.x, 1e-4f) << what;
    EXPECT_NEAR(b.max.y, max.y, 1e-4f) << what;
}

}  // namespace

// Each case is measured twice: straight after the shape is made, when no step has run, and again
// after one step. Both must agree, so bounds can be asked for at any time in a frame. No case adds
// a body, so nothing falls in between.
TEST(Shape, BoundsFollowPositionRotationScaleAndMirroring) {
    struct Case {
        const char* name;
        Vec2 position;
        float rotation;
        Vec2 scale;
        // Called after the object has been turned and scaled, so the shape is created under its
        // final transform.
        std::function<host::Shape&(Object&)> make;
        Vec2 min, max;
    };
    // This helper and the three after it return functions that run later, inside the loop. They
    // capture by copy because the helper's own parameters are gone by then.
    auto box = [](Vec2 size, Vec2 offset = {}) {
        return [=](Object& o) -> host::Shape& {
            auto& s = addBox(o, size);
            s.setOffset(offset);
            return s;
        };
    };
    auto circle = [](float r) {
        return [=](Object& o) -> host::Shape& {
            auto& s = o.add<host::CircleShape>();
            s.setRadius(r);
            return s;
        };
    };
    auto capsule = [](Vec2 size) {
        return [=](Object& o) -> host::Shape& {
            auto& s = o.add<host::CapsuleShape>();
            s.setSize(size);
            return s;
        };
    };
    auto chain = [](std::vector<Vec2> points, Vec2 offset) {
        return [=](Object& o) -> host::Shape& {
            auto& s = o.add<host::ChainShape>();
            s.setPoints(points);
            s.setOffset(offset);
            return s;
        };
    };
    // The mirrored box works out as centre 3 + 1 * -4 = -1 and size 4 by 8, so x runs from -3 to 1
    // and y from 0 to 8. The circle takes the larger of the two scales: 0.5 * 3 = 1.5 each way
    // round (1, 1). A capsule's long axis follows its larger side, so 3 by 1 lies down without
    // being turned. The chain's offset and position are added to its points, so (2, -3) ends up at
    // (13, -2).
    const std::vector<Case> cases = {
        {"box", {3, 4}, 0, {1, 1}, box({1, 2}), {2.5f, 3}, {3.5f, 5}},
        {"scaled box", {0, 0}, 0, {4, 4}, box({1, 1}), {-2, -2}, {2, 2}},
        {"mirrored box keeps its offset on the facing side", {3, 4}, 0, {-4, 4}, box({1, 2}, {1, 0}), {-3, 0}, {1, 8}},
        {"turned box", {0, 0}, 90, {1, 1}, box({1, 2}), {-1, -0.5f}, {1, 0.5f}},
        {"circle under an uneven scale", {1, 1}, 0, {2, 3}, circle(0.5f), {-0.5f, -0.5f}, {2.5f, 2.5f}},
        {"standing capsule", {0, 0}, 0, {1, 1}, capsule({1, 3}), {-0.5f, -1.5f}, {0.5f, 1.5f}},
        {"turned capsule", {0, 0}, 90, {1, 1}, capsule({1, 3}), {-1.5f, -0.5f}, {1.5f, 0.5f}},
        {"lying capsule", {0, 0}, 0, {1, 1}, capsule({3, 1}), {-1.5f, -0.5f}, {1.5f, 0.5f}},
        {"chain", {10, 0}, 0, {1, 1}, chain({{0, 0}, {4, 1}, {2, -3}}, {1, 1}), {11, -2}, {15, 2}},
    };
    for (const Case& c : cases) {
        Fixture f;
        Object& o = makeObject(f.app(), "Thing", c.position);
        o.transform().setLocalRotation(c.rotation);
        o.transform().setLocalScale({c.scale, 1});
        host::Shape& s = c.make(o);
        expectBounds(s.bounds(), c.min, c.max, c.name);
        f.t.step();
        expectBounds(s.bounds(), c.min, c.max, std::string(c.name) + " after a step");
    }
}

TEST(Shape, ChildShapesMoveWithTheBodyAbove) {
    Fixture f;
    makeGround(f.app());
    Object& player = makeObject(f.app(), "Player", {0, 5});
    Body& body = addBody(player);
    // Keeps the player upright; a tilt would change the heights checked below.
    body.setFixedRotation(true);
    player.transform().setLocalScale({4, 2, 1});
    addBox(player, {0.25f, 1});
    Object& feet = makeObject(f.app(), "Feet", {0, -1}, &player);
    auto& legs = addBox(feet, {0.25f, 1});
    // A shape on an object without a body belongs to the body further up the tree, so the feet
    // push the player instead of standing as level geometry.
    EXPECT_EQ(legs.body(), &body);
    f.t.stepSeconds(3);
    // The feet (a unit below the centre, scaled by 2, and 2 tall) carry the player.
    EXPECT_NEAR(player.transform().position().y, 2 + 1, 0.03f);
    expectBounds(legs.bounds(), {-0.5f, player.transform().position().y - 3},
                 {0.5f, player.transform().position().y - 1}, "feet");
}

// Covers shapes that belong to no body. They stay where they are during steps, yet game code may
// move them, and a trigger moved that way must still notice what it sweeps over.
TEST(Shape, ShapesWithoutABodyStayPutAndMayBeMovedByGameCode) {
    Fixture f;
    makeGround(f.app());
    Object& crate = makeObject(f.app(), "Crate", {0, 0.55f});
    Body& cb = addBody(crate);
    addBox(crate, {1, 1});
    f.t.stepSeconds(1.5f);
    // The crate has to be asleep before the sweep starts, so that the enter and exit events below
    // come from the moving zone alone and not from a crate still settling.
    ASSERT_TRUE(cb.sleeping());
    // A trigger zone without a body, swept across by game code a little every frame.
    Object& zone = makeObject(f.app(), "Zone", {-4, 1});
    addBox(zone, {1, 1}, true);
    zone.add<ContactLog>().Name = "zone";
    zone.get<ContactLog>()->LogStay = false;
    // Eighty moves of 0.1 carry the zone from -4 to 4. Both boxes are 1 wide, so they overlap
    // while the centres are less than 1 apart, from about x = -1 to x = 1. Moving in every frame
    // must not break this into several visits.
    for (int i = 0; i < 80; ++i) {
        zone.transform().translate({0.1f, 0, 0});
        f.t.step();
    }
    EXPECT_EQ(f.t.log().count("zone enter Crate"), 1u);
    EXPECT_EQ(f.t.log().count("zone exit Crate"), 1u);
    // Level geometry does not move by itself.
    EXPECT_EQ(f.app().findPath("Ground")->transform().position().y, -0.5f);
}

// Covers zero sizes and a zero scale for box, circle and capsule, which leave no area to work out
// a mass from. The bodies still have to fall and come to rest, with their centres practically on
// the ground.
TEST(Shape, ShapesScaledToNothingDoNotStopTheGame) {
    Fixture f;
    makeGround(f.app());
    Object& flat = makeObject(f.app(), "Flat", {0, 3});
    addBody(flat);
    addBox(flat, {0, 0});
    Object& gone = makeObject(f.app(), "Gone", {2, 3});
    gone.transform().setLocalScale({0, 0, 0});
    addBody(gone);
    addBox(gone, {1, 1});
    gone.add<host::CircleShape>().setRadius(0);
    gone.add<host::CapsuleShape>().setSize({0, 0});
    f.t.stepSeconds(2);
    // They end up as specks resting on the ground.
    EXPECT_NEAR(flat.transform().position().y, 0.0f, 0.05f);
    EXPECT_NEAR(gone.transform().position().y, 0.0f, 0.05f);
    // The box is 1 by 1 again, while the circle and the capsule keep their zero sizes. The box now
    // reaches half a unit into the ground and has to be pushed out until its centre is at 0.5.
    gone.transform().setLocalScale({1, 1, 1});
    f.t.stepSeconds(1);
    EXPECT_NEAR(gone.transform().position().y, 0.5f, 0.05f) << "grown back at run time";
}

// A chain is solid from one side only, the right-hand side when walking from point to point. Drawn
// from right to left, a floor has that side facing up; drawn the other way, it faces down and the
// crate falls through. An anticlockwise loop runs right to left along its top, so its outside is
// solid.
TEST(Shape, ChainsHoldThingsOnTheirRightSide) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
        bool loop;
        bool holds;
    };
    const std::vector<Case> cases = {
        {"floor drawn right to left", {{10, 0}, {-10, 0}}, false, true},
        {"floor drawn left to right", {{-10, 0}, {10, 0}}, false, false},
        {"bent floor", {{10, 1}, {3, 0}, {-3, 0}, {-10, 1}}, false, true},
        {"anticlockwise loop round a block", {{-10, -2}, {10, -2}, {10, 0}, {-10, 0}}, true, true},
    };
    for (const Case& c : cases) {
        Fixture f;
        Object& level = makeObject(f.app(), "Level", {0, 0});
        auto& chain = level.add<host::ChainShape>();
        chain.setPoints(c.points);
        // Needed for the block: the loop flag joins the last point back to the first.
        chain.setLoop(c.loop);
        Object& crate = makeObject(f.app(), "Crate", {0, 3});
        addBody(crate);
        addBox(crate, {1, 1});
        // A crate that is not held falls nearly 20 units in two seconds, far beyond the limit of
        // -5, while one that is held settles at 0.5. The two outcomes cannot be confused.
        f.t.stepSeconds(2);
        if (c.holds)
            EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f) << c.name;
        else
            EXPECT_LT(crate.transform().position().y, -5.0f) << c.name;
        EXPECT_TRUE(f.t.errors().empty()) << c.name;
    }
}

// Tries no points, one point, and two points only 0.001 apart, which are too close to make an
// edge. The unusable chain must neither stop the game nor repeat its message in every step.
TEST(Shape, AChainWithTooFewPointsIsReportedOnceAndLeftOut) {
    for (std::vector<Vec2> points : {std::vector<Vec2>{}, std::vector<Vec2>{{1, 1}}, std::vector<Vec2>{{0, 0}, {0, 0.001f}}}) {
        Fixture f;
        Object& level = makeObject(f.app(), "Level", {0, 0});
        level.add<host::ChainShape>().setPoints(points);
        // Five steps, so that a message given again in each step would show up as five errors.
        f.t.step(5);
        // Has to hold before the first error is read below.
        ASSERT_EQ(f.t.errors().size(), 1u) << points.size() << " points";
        EXPECT_NE(f.t.errors()[0].find("ChainShape on 'Level'"), std::string::npos) << f.t.errors()[0];
    }
}

// The capsule is 3 tall, so its centre rests at 1.5. Its round end gives it a single point to
// stand on, and only the fixed rotation keeps it from tipping over; the x check shows that it does
// not slide or roll either.
TEST(Shape, CapsuleStandsOnItsRoundEnd) {
    Fixture f;
    makeGround(f.app());
    Object& o = makeObject(f.app(), "Capsule", {0.3f, 4});
    Body& b = addBody(o);
    b.setFixedRotation(true);
    o.add<host::CapsuleShape>().setSize({1, 3});
    f.t.stepSeconds(2);
    EXPECT_NEAR(o.transform().position().y, 1.5f, 0.03f);
    EXPECT_NEAR(o.transform().position().x, 0.3f, 1e-3f);
}

// The zone fills y from 1.5 to 2.5, right in the crate's path. Were it solid, the crate would stop
// with its centre at 3 instead of reaching 0.5.
TEST(Shape, TriggersDoNotCollide) {
    Fixture f;
    makeGround(f.app());
    Object& zone = makeObject(f.app(), "Zone", {0, 2});
    addBox(zone, {4, 1}, true);
    Object& crate = makeObject(f.app(), "Crate", {0, 5});
    addBody(crate);
    addBox(crate, {1, 1});
    f.t.stepSeconds(2);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
}

// Loads four kinds of shape onto one object from scene text and reads the values back through the
// getters. The field names in the text are the ones scene files use, so renaming a field shows up
// here.
TEST(Shape, DataSetsEveryShapeField) {
    TestApp t(physicsOptions());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Thing", "components": [
      {"type": "BoxShape", "Size": [2, 3], "Offset": [1, 0], "Trigger": true, "Material": "ice"},
      {"type": "CircleShape", "Radius": 0.25},
      {"type": "CapsuleShape", "Size": [0.5, 2]},
      {"type": "ChainShape", "Points": [[0, 0], [1, 0]], "Loop": false}]}]})"));
    auto* box = t.component<host::BoxShape>("Thing");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size(), (Vec2{2, 3}));
    EXPECT_EQ(box->offset(), (Vec2{1, 0}));
    EXPECT_TRUE(box->trigger());
    EXPECT_EQ(box->material().name, "ice");
    EXPECT_EQ(t.component<host::CircleShape>("Thing")->radius(), 0.25f);
    EXPECT_EQ(t.component<host::CapsuleShape>("Thing")->size(), (Vec2{0.5f, 2}));
    EXPECT_EQ(t.component<host::ChainShape>("Thing")->points().size(), 2u);
    // The object was given no Body, and none stands above it, so the shape reports null.
    EXPECT_EQ(t.component<host::BoxShape>("Thing")->body(), nullptr);
}

// Feeds a value that is not a number through each way into a body: impulse, force, velocity,
// position and the object's own transform. Such a value spreads through any sum it enters, so a
// single one kept in the simulation would spoil the crate's position for good.
TEST(Shape, NumbersThatAreNotNumbersDoNotStopTheGame) {
    Fixture f;
    makeGround(f.app());
    Object& crate = makeObject(f.app(), "Crate", {0, 3});
    Body& b = addBody(crate);
    addBox(crate, {1, 1});
    // One step with good values first, so the bad ones arrive at a crate already in play.
    f.t.step();
    float nan = std::nanf("");
    b.impulse({nan, 0});
    b.force({0, nan});
    b.setVelocity({nan, nan});
    b.setPosition({nan, 1});
    crate.transform().setLocalPosition({nan, 2, 0});
    f.t.step(5);
    EXPECT_FALSE(f.t.errors().empty()) << "the bad move is reported";
    crate.transform().setLocalPosition({1, 3, 0});
    f.t.stepSeconds(2);
    // This fails for a position that is not a number too, since no comparison with one holds, so
    // it also shows that velocity and forces came through clean.
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f) << "back in play once it has a place";
}
