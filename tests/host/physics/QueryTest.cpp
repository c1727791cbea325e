/*
 * Puts questions to the physics world and checks the answers: rays, point and box overlaps, and
 * the walks over shapes and obstacle boxes. A case builds a scene of its own, places named objects
 * at known places, asks its question and compares the names or numbers that come back, so no state
 * passes from one case to the next. Most questions are asked without stepping the world first;
 * only the cases that need something to come to rest run it for a second or two. Expected
 * distances follow from box sizes being full widths, so a wall one unit wide at x is met half a
 * unit before x.
 */
#include <gtest/gtest.h>

#include <optional>

#include "support/PhysicsTestSupport.h"

using host::Body;
using host::BodyType;
using host::Object;
using host::RaycastHit;
using host::Vec2;
using testing_support::addBody;
using testing_support::addBox;
using testing_support::makeGround;
using testing_support::makeObject;
using testing_support::physicsOf;
using testing_support::physicsOptions;
using testing_support::TestApp;

namespace {

// Adds standing walls to the shared scene. A wall is 1 wide and 4 tall, centred on the x axis, so
// one at x = 5 fills 4.5 to 5.5 across and -2 to 2 up. It gets no body, and its layer is looked up
// by name, so the layers named in these tests must exist in the app.
struct Fixture : testing_support::PhysicsScene {
    Object& wall(const std::string& name, float x, const char* layer = "Default", bool trigger = false) {
        Object& o = makeObject(app(), name, {x, 0});
        o.setLayer(app().layers().indexOf(layer));
        addBox(o, {1, 4}, trigger);
        return o;
    }
};

// Turns a miss into the word "nothing", so that hits and misses can share one table of expected
// names. No object in these scenes may be called that, or a hit on it would pass for a miss.
std::string hitName(const std::optional<RaycastHit>& h) { return h ? h->object->name() : "nothing"; }

}  // namespace

TEST(Raycast, ReportsTheFirstShapeTheMaskAndTriggersLetItMeet) {
    struct Case {
        const char* name;
        // One bit for each layer to pass through: a set bit hides that layer from the ray, so 0
        // hides none.
        std::uint32_t ignoreMask;
        bool includeTriggers;
        float length;
        const char* expected;
    };
    // From the enemy at x = 0 looking right: a trigger at 3, a wall on layer 8 at 5, the
    // player at 8, a far wall at 12.
    const std::uint32_t layer8 = 1u << 8;
    // The faces met along the ray are at 2.5 (Zone), 4.5 (Background), 7.5 (Player) and 11.5
    // (Far). The rows peel them off one by one. The short ray passes layer 8 and then ends at 7,
    // half a unit before the player's face, so it finds nothing although the player's centre is
    // only a little further on.
    const Case cases[] = {
        {"nothing ignored: the first solid shape", 0, false, 20, "Background"},
        {"layer 8 passed through, as the shooting enemy's default mask", layer8, false, 20, "Player"},
        {"asked to, it meets the trigger", 0, true, 20, "Zone"},
        {"the player's layer passed too", layer8 | (1u << 12), false, 20, "Far"},
        {"too short to reach", layer8, false, 7, "nothing"},
        {"everything passed", 0xFFFFFFFFu, true, 20, "nothing"},
    };
    for (const Case& c : cases) {
        Fixture f;
        Object& enemy = makeObject(f.app(), "Enemy", {0, 0});
        addBody(enemy).setGravityScale(0);
        // This box surrounds the point the rays start from and only the last row masks every
        // layer, so the other rows also rely on the enemy's own shape being left out of the
        // answer.
        addBox(enemy, {1, 1});
        f.wall("Zone", 3, "Default", true);
        f.wall("Background", 5, "Background");
        f.wall("Player", 8, "Player");
        f.wall("Far", 12);
        auto hit = f.physics().raycast({0, 0}, {1, 0}, c.length, c.ignoreMask, c.includeTriggers);
        EXPECT_EQ(hitName(hit), c.expected) << c.name;
    }
}

TEST(Raycast, GivesPointNormalAndDistanceOfTheNearerOfTwo) {
    Fixture f;
    // Made far first, so that the order shapes were made in cannot pick the answer.
    f.wall("Far", 9);
    f.wall("Near", 4);
    // The direction is 2 long on purpose. The distance must still come back as 3.5, in world
    // units, and not as 1.75 lengths of the direction given.
    auto hit = f.physics().raycast({0, 1}, {2, 0}, 20);
    // Stops the test here on a miss, since the lines below read through the optional.
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->object->name(), "Near");
    // The hit names the very component that was met, not just its object, which matters once an
    // object carries several shapes.
    EXPECT_EQ(hit->shape, f.app().findPath("Near")->get<host::BoxShape>());
    EXPECT_NEAR(hit->point.x, 3.5f, 1e-4f);
    EXPECT_NEAR(hit->point.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit->normal.x, -1.0f, 1e-4f);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-4f);
    // From the other side the order turns round: Far is met first, on its right face at 9.5, which
    // is 10.5 from x = 20.
    auto back = f.physics().raycast({20, 1}, {-1, 0}, 20);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->object->name(), "Far");
    EXPECT_NEAR(back->distance, 10.5f, 1e-4f);
}

// Casts from inside the caster's own shape and expects the object beyond it. The raycast is not
// told who casts, so the shape round the starting point has to be passed by without its mask bit
// being set. Box, circle and capsule are tried separately because a ray leaves each of them
// through a different kind of outline.
TEST(Raycast, TheCastersOwnShapeDoesNotHideWhatIsBeyond) {
    struct Case {
        const char* name;
        std::function<void(Object&)> shape;
        Vec2 origin, direction;
    };
    // The capsule is 1 wide and 4 tall, so its round ends are centred at y = 1.5 and -1.5. A ray
    // starting at 0.9 begins in the straight middle part and leaves through the upper round end.
    const std::vector<Case> cases = {
        {"from the middle of a box", [](Object& o) { addBox(o, {2, 2}); }, {0, 0}, {1, 0}},
        {"from off the middle of a circle", [](Object& o) { o.add<host::CircleShape>().setRadius(1); }, {0.3f, 0.2f},
         {1, 0}},
        // Out of the middle part of a capsule through one of its round ends.
        {"up through a capsule's end", [](Object& o) { o.add<host::CapsuleShape>().setSize({1, 4}); }, {0, 0.9f},
         {0, 1}},
    };
    for (const Case& c : cases) {
        Fixture f;
        Object& enemy = makeObject(f.app(), "Enemy", {0, 0});
        addBody(enemy).setGravityScale(0);
        c.shape(enemy);
        // Six units along the ray puts the near face of the target at 5.5, clear of every caster
        // shape and within the ray's length of 10.
        Object& target = makeObject(f.app(), "Player", c.direction * 6);
        addBox(target, {1, 1});
        auto hit = f.physics().raycast(c.origin, c.direction, 10);
        EXPECT_EQ(hitName(hit), "Player") << c.name;
    }
}

// Degenerate rays have to come back as plain misses. The wall's face is at 1.5, in the path of a
// usable ray, so an empty answer is owed to the ray and not to the scene.
TEST(Raycast, RaysThatGoNowhereFindNothing) {
    Fixture f;
    f.wall("Wall", 2);
    EXPECT_FALSE(f.physics().raycast({0, 0}, {0, 0}, 10));
    EXPECT_FALSE(f.physics().raycast({0, 0}, {1, 0}, 0));
    EXPECT_FALSE(f.physics().raycast({0, 0}, {1, 0}, -5));
    EXPECT_FALSE(f.physics().raycast({0, 0}, {std::nanf(""), 0}, 10));
    // A length whose square is too small for a float, so that arithmetic on squared lengths sees
    // zero.
    EXPECT_FALSE(f.physics().raycast({0, 0}, {1, 0}, 1e-30f));
    // Floats near 1e9 lie 64 apart, so adding 0.001 gives the start point back and the ray has no
    // extent, although its length is above zero.
    EXPECT_FALSE(f.physics().raycast({1e9f, 0}, {1, 0}, 1e-3f));
    // The control: the same scene and a usable ray, which must hit.
    EXPECT_TRUE(f.physics().raycast({0, 0}, {1, 0}, 10));
}

// No step is run between the changes and the rays, so a query has to reflect objects added,
// removed or switched off since the last step by itself. Game code that spawns something and casts
// in the same frame depends on this.
TEST(Raycast, SeesObjectsMadeThisFrameAndNotThoseRemoved) {
    Fixture f;
    Object& wall = f.wall("Wall", 2);
    EXPECT_EQ(hitName(f.physics().raycast({0, 0}, {1, 0}, 10)), "Wall");
    // The reference must not be used after this call; the later wall is fetched by its path
    // instead.
    f.app().remove(wall);
    EXPECT_EQ(hitName(f.physics().raycast({0, 0}, {1, 0}, 10)), "nothing");
    f.wall("New", 3);
    EXPECT_EQ(hitName(f.physics().raycast({0, 0}, {1, 0}, 10)), "New");
    f.app().findPath("New")->setActive(false);
    EXPECT_EQ(hitName(f.physics().raycast({0, 0}, {1, 0}, 10)), "nothing");
}

TEST(Raycast, AGroundProbeUnderAnEnemyFindsWhatItStandsOn) {
    // The chasing enemy's probe: 0.05 straight down from 0.1 under its shape's bounds,
    // passing layer 2. Standing, it starts inside what the enemy stands on.
    struct Case {
        const char* name;
        // Also decides whether the enemy falls: a floor below 0 means the enemy is to hover.
        float floorTop;
        int floorLayer;
        const char* expected;
    };
    const Case cases[] = {
        {"on the ground", 0, 0, "Floor"},
        {"in the air", -3, 0, "nothing"},
        {"on something of layer 2", 0, 2, "nothing"},
    };
    for (const Case& c : cases) {
        Fixture f;
        Object& floor = makeGround(f.app(), c.floorTop, 20, "Floor");
        floor.setLayer(c.floorLayer);
        Object& enemy = makeObject(f.app(), "Enemy", {0, 1.1f});
        // The hovering enemy has its gravity switched off. With gravity on, it would drop the 3.1
        // units to the low floor within the second that is run, and the case would no longer be
        // about a probe in the air.
        addBody(enemy).setGravityScale(c.floorTop < 0 ? 0 : 1);
        auto& shape = addBox(enemy, {1, 2});
        f.t.stepSeconds(1);
        // The extents are half sizes, so this is 1 + 0.1. Standing on a floor at 0 the enemy's
        // centre is near 1, and the probe starts near -0.1, inside the floor. Hovering at 1.1 it
        // starts near 0 and ends at -0.05, far above the floor at -3.
        float below = shape.bounds().extents().y + 0.1f;
        Vec2 p = enemy.transform().position().xy();
        auto hit = f.physics().raycast({p.x, p.y - below}, {0, -1}, 0.05f, 1u << 2);
        EXPECT_EQ(hitName(hit), c.expected) << c.name;
        if (hit) {
            // A ray that starts inside what it hits reports exactly zero, not a small or negative
            // distance.
            EXPECT_EQ(hit->distance, 0.0f) << c.name;
        }
    }
}

// Checks that casting a ray leaves a line behind only while the overlay is visible. The wall's top
// is at y = 2, so the second ray at y = 5 passes over it and gives the miss.
TEST(Raycast, RaysAreDrawnWhenTheOverlayIsOn) {
    Fixture f;
    f.wall("Wall", 2);
    f.physics().raycast({0, 0}, {1, 0}, 10);
    EXPECT_TRUE(f.app().debugLines().lines().empty());
    f.app().debugLines().setVisible(true);
    f.physics().raycast({0, 0}, {1, 0}, 10);
    f.physics().raycast({0, 5}, {1, 0}, 10);
    // Has to hold before the first and last lines are read. It asks for at least two, so other
    // lines between them would not fail the test.
    ASSERT_GE(f.app().debugLines().lines().size(), 2u);
    EXPECT_NEAR(f.app().debugLines().lines().front().to.x, 1.5f, 1e-4f) << "a hit ends at the hit point";
    EXPECT_NEAR(f.app().debugLines().lines().back().to.x, 10.0f, 1e-4f) << "a miss runs its full length";
}

// All four walls cover x = 0.3: A fills -0.5 to 0.5, B 0.1 to 1.1, and Zone and Back both -0.3 to
// 0.7. What differs between the point queries is therefore the mask and the trigger flag alone.
TEST(Overlap, PointAndBoxFindTheObjectsThere) {
    Fixture f;
    f.wall("A", 0);
    f.wall("B", 0.6f);
    f.wall("Zone", 0.2f, "Default", true);
    f.wall("Back", 0.2f, "Background");
    // Joins the names in the order returned, so the comparisons also pin that order, which is the
    // order the walls were made in, and would show an object listed twice.
    auto names = [](const std::vector<Object*>& v) {
        std::string out;
        for (Object* o : v) out += (out.empty() ? "" : " ") + o->name();
        return out;
    };
    EXPECT_EQ(names(f.physics().overlapPoint({0.3f, 0})), "A B Back");
    EXPECT_EQ(names(f.physics().overlapPoint({0.3f, 0}, 1u << 8, true)), "A B Zone");
    EXPECT_EQ(names(f.physics().overlapPoint({5, 0})), "");
    // Centre and full size: this box covers x from 1 to 3 and touches only B, whose right side is
    // at 1.1.
    EXPECT_EQ(names(f.physics().overlapBox({2, 0}, {2, 1})), "B");
    EXPECT_EQ(names(f.physics().overlapBox({3, 0}, {1, 1})), "");
    EXPECT_EQ(names(f.physics().overlapBox({2, 0}, {6, 1})), "A B Back");
    EXPECT_EQ(names(f.physics().overlapBox({2, 0}, {6, 1}, 90)), "") << "turned upright it stands clear";
    // Turned by 90 degrees the 6 by 1 box is 1 wide, here from 0.8 to 1.8. It reaches B at 1.1 but
    // not Back, which ends at 0.7. Centred at 2 it began at 1.5 and met nothing.
    EXPECT_EQ(names(f.physics().overlapBox({1.3f, 0}, {6, 1}, 90)), "B");
}

TEST(Overlap, ABoxRestingOnTheGroundIsNotInsideIt) {
    Fixture f;
    makeGround(f.app());
    Object& crate = makeObject(f.app(), "Crate", {0, 1});
    addBody(crate);
    addBox(crate, {1, 1});
    f.t.stepSeconds(2);
    // Covers y from -1 to 0, the same band as the ground, so its top face meets the underside of
    // the resting crate. Mere contact must not count as overlap, or anything standing on a surface
    // would seem to be in it.
    auto found = f.physics().overlapBox({0, -0.5f}, {4, 1});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->name(), "Ground");
}

// Compares two walks over one scene. The shape walk takes in whatever is active, triggers and
// untagged objects too; the obstacle walk is narrower and hands out world boxes as min and max
// corners.
TEST(PhysicsService, ListsTheShapesAndTheObstacleBoxes) {
    Fixture f;
    Object& ground = makeGround(f.app(), 0, 10);
    Object& outline = makeObject(f.app(), "Outline", {0, 0});
    outline.setTag("Obstacle");
    // Three points of an open chain make two edges. A closing edge from the last point back to the
    // first would add a fourth obstacle box.
    outline.add<host::ChainShape>().setPoints({{0, 5}, {4, 5}, {4, 9}});
    Object& zone = makeObject(f.app(), "Zone", {0, 0});
    zone.setTag("Obstacle");
    addBox(zone, {2, 2}, true);
    Object& crate = makeObject(f.app(), "Crate", {3, 3});
    addBox(crate, {1, 1});
    Object& hidden = makeObject(f.app(), "Hidden", {3, 3});
    hidden.setTag("Obstacle");
    addBox(hidden, {1, 1});
    hidden.setActive(false);
    int shapes = 0;
    physicsOf(f.t).forEachShape([&](host::Shape&) { ++shapes; });
    // Ground, Outline, Zone and Crate; the inactive Hidden is left out.
    EXPECT_EQ(shapes, 4);
    std::vector<std::pair<Vec2, Vec2>> boxes;
    auto* obstacles = f.app().service<host::ObstacleSource>();
    ASSERT_NE(obstacles, nullptr);
    obstacles->forEachObstacle([&](Vec2 min, Vec2 max) { boxes.push_back({min, max}); });
    // The ground, and the outline edge by edge; not the trigger, the untagged crate or
    // what is switched off.
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0].first, (Vec2{-5, -1}));
    EXPECT_EQ(boxes[0].second, (Vec2{5, 0}));
    // A straight level edge gives a box of no height, and the upright one below gives a box of no
    // width. Users of these boxes must cope with a zero extent.
    EXPECT_EQ(boxes[1].first, (Vec2{0, 5}));
    EXPECT_EQ(boxes[1].second, (Vec2{4, 5}));
    EXPECT_EQ(boxes[2].first, (Vec2{4, 5}));
    EXPECT_EQ(boxes[2].second, (Vec2{4, 9}));
    (void)ground;
}
