#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/data/DataCheck.h"
#include "host/draw/Picture.h"
#include "host/draw/TileLayerRenderer.h"
#include "host/maps/Maps.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/Physics.h"
#include "host/physics/Shape.h"
#include "host/routes/Routes.h"
#include "support/DrawTestKit.h"
#include "support/MapsTestSupport.h"
#include "support/TestApp.h"

using host::Vec2;
using testing_support::TestApp;

namespace {

// The courtyard as the map lays it out, in world units: the floor's top is y = 0, the left
// wall's inside x = 0 and the right wall's x = 36; the hidden ceiling's underside is 12.5.
constexpr float kWidth = 36;
constexpr float kCeiling = 12.5f;
constexpr Vec2 kPlayerStart{18, 0};

// The ground's top along the left half, from the wall to the middle; the right half mirrors
// it. Each hall climbs from the floor in half-unit steps: the shoe stone, the veranda, three
// stairs, the roof, three stairs, the balcony before the gate.
struct Span {
    float from, to, top;
};
const Span kLeftHalf[] = {
    {0, 2.5f, 5},      {2.5f, 3, 4.5f},  {3, 3.5f, 4},     {3.5f, 4, 3.5f}, {4, 7.5f, 3},     {7.5f, 8, 2.5f},
    {8, 8.5f, 2},      {8.5f, 9, 1.5f},  {9, 11.5f, 1},    {11.5f, 12, 0.5f}, {12, 18, 0},
};
float groundAt(float x) {
    const float half = x <= kWidth / 2 ? x : kWidth - x;
    for (const Span& s : kLeftHalf)
        if (half >= s.from && half < s.to) return s.top;
    return 0;
}
// Where the tiers are: the verandas (1), the roofs (3) and the balconies (5) of both halls.
constexpr Vec2 kLeftBalcony{1.25f, 5}, kRightBalcony{kWidth - 1.25f, 5};
constexpr Vec2 kLeftRoof{5.75f, 3}, kRightRoof{kWidth - 5.75f, 3};
constexpr Vec2 kLeftVeranda{10.25f, 1}, kRightVeranda{kWidth - 10.25f, 1};

TestApp::Options options() {
    TestApp::Options o;
    o.services = true;
    return o;
}

class Courtyard : public ::testing::Test {
protected:
    Courtyard() : t(options()) {}
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText(R"({"map": "maps/courtyard.tmj", "objects": []})"))
            << testing_support::errorText(t);
    }

    host::Physics& physics() { return *t.app().service<host::Physics>(); }
    int layer(const char* name) { return t.app().layers().indexOf(name); }
    // The top of the ground under x, as a falling body finds it (rays pass the pickups).
    float topAt(float x) {
        auto hit = physics().raycast({x, kCeiling - 0.1f}, {0, -1}, 20, pickups());
        return hit ? hit->point.y : -100;
    }
    std::uint32_t pickups() { return 1u << layer("Pickup"); }

    TestApp t;
};

}  // namespace

// The map's tile set must cut the sheet the build draws exactly where the art tool put each
// frame, or the yard shows slivers of the neighbouring tiles; a frame added to the sheet
// that the tile set's grid does not reach shows up here too.
TEST_F(Courtyard, ItsTileSetCutsTheCourtyardSheetWhereEachTileIs) {
    const std::vector<std::string> frames = testing_support::sheetFrames("courtyard");
    ASSERT_GT(frames.size(), 50u);
    EXPECT_EQ(testing_support::tileSetCutProblems(t, "maps/courtyard.tmj", "courtyard", frames),
              std::vector<std::string>{});
}

TEST_F(Courtyard, ItsLayersAreSolidOrDecorationAsTheyShouldBe) {
    EXPECT_TRUE(t.errors().empty()) << testing_support::errorText(t);
    struct Solid {
        const char* path;
        bool drawn;
    };
    // The halls, walls and floor in full view; the walls above their caps and the ceiling unseen.
    for (Solid s : {Solid{"Map/Ground", true}, Solid{"Map/Bounds", false}}) {
        host::Object* o = t.path(s.path);
        ASSERT_TRUE(o) << s.path;
        EXPECT_EQ(o->tag(), "Obstacle") << s.path;
        EXPECT_EQ(o->layer(), layer("Default")) << s.path;
        auto boxes = o->getAll<host::BoxShape>();
        EXPECT_FALSE(boxes.empty()) << s.path;
        // Greedy merging keeps the level to a handful of boxes.
        EXPECT_LT(boxes.size(), 40u) << s.path;
        auto* r = o->get<host::TileLayerRenderer>();
        ASSERT_TRUE(r) << s.path;
        EXPECT_EQ(r->enabled(), s.drawn) << s.path;
    }
    // The sky, the far wall with the torii and the yard's lantern and pine are drawn behind
    // every sprite; the paper lanterns and the gates' eaves over the halls, behind the
    // figures. None of them collides.
    const std::vector<testing_support::SceneryLayer> scenery = {
        {"Map/Back/Sky", "Background"}, {"Map/Back/Wall", "Background"}, {"Map/Back/Decor", "Background"},
        {"Map/Props", "Default"}};
    EXPECT_EQ(testing_support::sceneryLayerProblems(t, scenery), std::vector<std::string>{});
    host::Object* start = t.path("Map/Things/PlayerStart");
    ASSERT_TRUE(start);
    EXPECT_NEAR(start->transform().position().x, kPlayerStart.x, 1e-4);
    EXPECT_NEAR(start->transform().position().y, kPlayerStart.y, 1e-4);
    EXPECT_TRUE(t.path("Map/Things/CameraStart"));
}

// The chasers climb a step of half a unit and follow routes that hug the ground, so the
// yard keeps to that: the ground's top is where the plan puts it, never rises more than one
// step from one column to the next, and nothing hangs over any of it up to the ceiling (an
// overhang would send a route up through open air, where a walker cannot follow).
TEST_F(Courtyard, TheGroundClimbsInHalfUnitStepsWithNothingOverhead) {
    float last = topAt(0.25f);
    for (float x = 0.25f; x < kWidth; x += 0.5f) {
        const float top = topAt(x);
        EXPECT_NEAR(top, groundAt(x), 1e-3) << "x = " << x;
        EXPECT_LE(std::abs(top - last), 0.5f + 1e-3) << "a ledge a chaser cannot climb at x = " << x;
        last = top;
        auto up = physics().raycast({x, top + 0.01f}, {0, 1}, 20, pickups());
        ASSERT_TRUE(up) << "x = " << x;
        EXPECT_NEAR(up->point.y, kCeiling, 1e-3) << "something overhead at x = " << x;
        // Room for the highest double jump (about 4 units of rise) under the ceiling.
        EXPECT_GE(up->point.y - top, 7) << "x = " << x;
    }
    struct Tier {
        const char* name;
        Vec2 at;
    };
    for (Tier tier : {Tier{"left balcony", kLeftBalcony}, Tier{"right balcony", kRightBalcony},
                      Tier{"left roof", kLeftRoof}, Tier{"right roof", kRightRoof}, Tier{"left veranda", kLeftVeranda},
                      Tier{"right veranda", kRightVeranda}, Tier{"player start", kPlayerStart}})
        EXPECT_NEAR(topAt(tier.at.x), tier.at.y, 1e-3) << tier.name;
}

// Walls from the floor to the ceiling on both sides and the ceiling from wall to wall, so
// nothing thrown about the yard can leave it: bodies flung hard every way from the floor,
// the balconies and mid-air all come down inside.
TEST_F(Courtyard, NothingThrownAboutTheYardCanLeaveIt) {
    for (float y = 0.05f; y < kCeiling; y += 0.25f) {
        EXPECT_FALSE(physics().overlapPoint({-0.05f, y}).empty()) << "no left wall at y = " << y;
        EXPECT_FALSE(physics().overlapPoint({kWidth + 0.05f, y}).empty()) << "no right wall at y = " << y;
    }
    for (float x = -1.4f; x < kWidth + 1.5f; x += 0.25f)
        EXPECT_FALSE(physics().overlapPoint({x, kCeiling + 0.05f}).empty()) << "no ceiling at x = " << x;

    std::vector<host::Object*> thrown =
        testing_support::throwBodiesFrom(t, {{18, 0.5f}, {1.25f, 5.5f}, {34.75f, 5.5f}, {6, 8}, {30, 11}});
    t.stepSeconds(3);
    for (host::Object* o : thrown) {
        Vec2 at = o->transform().position().xy();
        EXPECT_TRUE(at.x > 0 && at.x < kWidth && at.y > 0 && at.y < kCeiling)
            << o->name() << " at " << at.x << ", " << at.y;
    }
}

// Every standing place of the yard lies on the routes' grid: a chaser at either gate finds a
// route to the player's start and to the highest ledges, the balconies, that ends at them.
TEST_F(Courtyard, RoutesRunFromEitherGateToThePlayerAndToTheHighestLedges) {
    host::Routes& routes = *t.app().service<host::Routes>();
    const Vec2 gates[] = {{0.75f, 5.6f}, {kWidth - 0.75f, 5.6f}};
    const Vec2 goals[] = {{kPlayerStart.x, 0.5f}, {kLeftBalcony.x, 5.5f}, {kRightBalcony.x, 5.5f},
                          {kLeftVeranda.x, 1.5f}, {kRightRoof.x, 3.5f}};
    for (Vec2 gate : gates)
        for (Vec2 goal : goals) {
            host::Route r = routes.findNow({gate.x, gate.y, 0}, {goal.x, goal.y, 0});
            ASSERT_FALSE(r.error) << r.message;
            ASSERT_FALSE(r.waypoints.empty());
            Vec2 end = r.waypoints.back().xy();
            EXPECT_LT(host::distance(end, goal), 0.8f) << "from " << gate.x << " to " << goal.x << ", " << goal.y;
        }
}

TEST_F(Courtyard, TheDataCheckFindsNothingWrongWithTheYard) {
    for (const std::string& problem : host::checkAllData(t.app()))
        for (const char* mine : {"maps/courtyard.tmj", "maps/courtyard.tsj", "Endless", "courtyard_"})
            EXPECT_EQ(problem.find(mine), std::string::npos) << problem;
}

namespace {

// The Endless scene on this map: its spawn points and chest drop.
class CourtyardScene : public ::testing::Test {
protected:
    CourtyardScene() : t(options()) {}
    void SetUp() override { ASSERT_TRUE(t.loadScene("Endless")) << testing_support::errorText(t); }
    host::Physics& physics() { return *t.app().service<host::Physics>(); }
    TestApp t;
};

}  // namespace

// Enemies come in at a gate high in each side wall, on the balcony before it, well away from
// where the player starts, with room for the biggest of them (the oni, 0.6 x 0.86) to appear
// without being born inside the hall.
TEST_F(CourtyardScene, TheSpawnPointsStandOnTheBalconiesBeforeTheGates) {
    host::Object* own = t.path("BlockSpawner");
    host::Object* second = t.path("Spawner2");
    ASSERT_TRUE(own && second);
    const std::uint32_t enemies = (1u << t.app().layers().indexOf("Enemy")) | (1u << t.app().layers().indexOf("Pickup"));
    for (host::Object* spawn : {own, second}) {
        SCOPED_TRACE(spawn->name());
        Vec2 at = spawn->transform().position().xy();
        EXPECT_TRUE(at.x > 0 && at.x < kWidth && at.y > 0 && at.y < kCeiling) << at.x << ", " << at.y;
        EXPECT_TRUE(at.x < 2.5f || at.x > kWidth - 2.5f) << "at a side wall's gate: " << at.x;
        auto down = physics().raycast(at, {0, -1}, 2, enemies);
        ASSERT_TRUE(down);
        EXPECT_NEAR(down->point.y, 5, 1e-3) << "over the balcony";
        EXPECT_GT(at.y - 0.43f, 5) << "an oni appears standing, not in the floor";
        EXPECT_TRUE(physics().overlapBox(at, {0.6f, 0.86f}, 0, enemies).empty());
        EXPECT_GT(host::distance(at, kPlayerStart), 15);
    }
    EXPECT_LT(own->transform().position().x, kWidth / 2);
    EXPECT_GT(second->transform().position().x, kWidth / 2) << "the two gates are on opposite sides";
}

// Chests land within 8 units either side of the drop point and up to 5 above it: all of that
// is open air inside the yard, over floor the player walks on (the floor, the shoe stones
// and the verandas).
TEST_F(CourtyardScene, TheChestDropLiesOverFloorThePlayerWalksOn) {
    host::Object* drop = t.app().findWithTag("Chest_Spawner");
    ASSERT_TRUE(drop);
    Vec2 c = drop->transform().position().xy();
    // Chests pass the pouches and every other pickup.
    const std::uint32_t pickups = 1u << t.app().layers().indexOf("Pickup");
    for (float x = c.x - 8; x <= c.x + 8; x += 0.25f) {
        for (float y = c.y; y <= c.y + 5; y += 0.5f)
            EXPECT_TRUE(physics().overlapBox({x, y}, {0.5f, 0.5f}, 0, pickups).empty())
                << "a chest inside something at " << x << ", " << y;
        auto down = physics().raycast({x, c.y}, {0, -1}, 5, pickups);
        ASSERT_TRUE(down) << "x = " << x;
        EXPECT_LE(down->point.y, 1 + 1e-3) << "x = " << x;
        EXPECT_GE(down->point.y, -1e-3) << "x = " << x;
    }
}

namespace {

// Each of the yard's chasers, put at a gate with a player standing still somewhere else.
struct Chase {
    const char* templ;
    const char* name;
};
void PrintTo(const Chase& c, std::ostream* os) { *os << c.templ; }

class CourtyardChasers : public testing::TestWithParam<Chase> {};

// Touching: the enemy's shapes come within a hair of the player's box.
bool touching(host::Object& enemy, const host::Bounds& player) {
    for (host::Shape* s : enemy.getAll<host::Shape>()) {
        host::Bounds b = s->bounds();
        if (b.min.x < player.max.x + 0.05f && b.max.x > player.min.x - 0.05f && b.min.y < player.max.y + 0.05f &&
            b.max.y > player.min.y - 0.05f)
            return true;
    }
    return false;
}

}  // namespace

// What the routes promise the chasers must also do on their legs: from either gate, each of
// them gets down to a player waiting at the start, and climbs to one waiting on every tier:
// a veranda, a roof, and the far balcony, the highest ledge; in about half a minute at most.
TEST_P(CourtyardChasers, ReachThePlayerOnEveryTierFromEitherGate) {
    const Chase& c = GetParam();
    struct Case {
        Vec2 gate, player;
        const char* what;
    };
    const Vec2 leftGate{0.75f, 5.6f}, rightGate{kWidth - 0.75f, 5.6f};
    const Case cases[] = {{leftGate, kPlayerStart, "left gate to the start"},
                          {rightGate, kPlayerStart, "right gate to the start"},
                          {leftGate, kRightBalcony, "left gate to the right balcony"},
                          {rightGate, kLeftBalcony, "right gate to the left balcony"},
                          {leftGate, kLeftRoof, "left gate to its own hall's roof"},
                          {rightGate, kRightRoof, "right gate to its own hall's roof"},
                          {leftGate, kRightVeranda, "left gate to the right veranda"},
                          {rightGate, kLeftVeranda, "right gate to the left veranda"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TestApp t(options());
        char scene[1024];
        std::snprintf(scene, sizeof scene, R"({"map": "maps/courtyard.tmj", "objects": [
            {"name": "Player_Obj", "tag": "Player", "layer": "Player", "position": [%g, %g],
             "components": [{"type": "Body", "BodyType": "static"}, {"type": "BoxShape", "Size": [0.4, 1]}]},
            {"template": "%s", "position": [%g, %g]}]})",
                      k.player.x, k.player.y + 0.5f, c.templ, k.gate.x, k.gate.y);
        ASSERT_TRUE(t.loadSceneText(scene)) << testing_support::errorText(t);
        host::Object* enemy = t.app().find(c.name);
        ASSERT_TRUE(enemy);
        const host::Bounds player{{k.player.x - 0.2f, k.player.y}, {k.player.x + 0.2f, k.player.y + 1}};
        int frame = 0;
        for (; frame < 60 * 35 && !touching(*enemy, player); ++frame) t.step();
        Vec2 at = enemy->transform().position().xy();
        EXPECT_LT(frame, 60 * 35) << "still at " << at.x << ", " << at.y;
    }
}

INSTANTIATE_TEST_SUITE_P(Yard, CourtyardChasers,
                         testing::Values(Chase{"courtyard_kappa", "Kappa"}, Chase{"courtyard_tanuki", "Tanuki"},
                                         Chase{"courtyard_onryo", "Onryo"}, Chase{"courtyard_shinobi", "Shinobi"},
                                         Chase{"courtyard_oni", "Oni"}));

// Shuriken pouches lie along the ways up, each where a player going by takes it standing or
// with one jump (the jump lifts the feet about 2 units); the one cache hangs over the right
// balcony higher than a jump reaches and lower than the double jump (about 4 units).
TEST_F(CourtyardScene, ThePouchesLieAlongTheWaysUpAndTheCacheTakesADoubleJump) {
    const std::uint32_t pickups = 1u << t.app().layers().indexOf("Pickup");
    // How far the player's head (1 above the feet) must rise to touch a pickup's underside.
    auto lift = [&](host::Object& p) {
        host::Bounds b = p.get<host::BoxShape>()->bounds();
        auto down = physics().raycast({b.center().x, b.min.y}, {0, -1}, 20, pickups);
        EXPECT_TRUE(down) << p.name();
        return down ? b.min.y - (down->point.y + 1) : 100.0f;
    };
    std::vector<host::Object*> pouches = t.app().findAllWithTag("Collect_Coin");
    EXPECT_GE(pouches.size(), 10u);
    EXPECT_LE(pouches.size(), 20u);
    int left = 0, right = 0;
    for (host::Object* p : pouches) {
        Vec2 at = p->transform().position().xy();
        EXPECT_TRUE(at.x > 0 && at.x < kWidth) << at.x;
        EXPECT_LT(lift(*p), 1.8f) << "a pouch out of a jump's reach at " << at.x << ", " << at.y;
        left += at.x < 12;
        right += at.x > 24;
    }
    EXPECT_GE(left, 3) << "pouches up the left hall";
    EXPECT_GE(right, 3) << "pouches up the right hall";

    std::vector<host::Object*> caches = t.app().findAllWithTag("Collect_Coin1");
    ASSERT_EQ(caches.size(), 1u);
    const float needed = lift(*caches[0]);
    EXPECT_GT(needed, 2.5f) << "a single jump takes it";
    EXPECT_LT(needed, 3.6f) << "even the double jump misses it";
}
