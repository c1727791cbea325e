#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "enemies/EnemyMovement.h"
#include "flow/BlockSpawner.h"
#include "host/data/DataCheck.h"
#include "host/draw/TileLayerRenderer.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/Physics.h"
#include "host/routes/Routes.h"
#include "support/DrawTestKit.h"
#include "support/MapsTestSupport.h"
#include "support/TestApp.h"

using host::Vec2;
using testing_support::TestApp;

namespace {

// The bamboo forest as its map lays it out, in world units: the start floor's top is y = 0 and
// the left grove's edge x = 0 (tests/play/Endless2ndPlayTest.cpp and the scene rely on these).
constexpr float kLeftGrove = 0, kRightGrove = 33;
constexpr float kCeiling = 11;
constexpr float kLowest = -1.5f;  // the stream's bed
constexpr Vec2 kPlayerStart{12, 0};

struct Span {
    float from, to;
    bool contains(float x) const { return x >= from && x < to; }
};

// The ground's top from grove to grove: a hilltop by the left grove, stone steps down to a
// landing and on to the floor, the gully with the stream, then earth steps up to a second
// landing and the right bank's top.
struct Ground {
    Span at;
    float top;
};
const Ground kGround[] = {
    {{0, 4.5f}, 3},       {{4.5f, 5}, 2.5f},       {{5, 6}, 2},          {{6, 8.5f}, 1.5f},    {{8.5f, 10}, 1},
    {{10, 11.5f}, 0.5f},  {{11.5f, 12.5f}, 0},  {{12.5f, 14}, -0.5f}, {{14, 15.5f}, -1},    {{15.5f, 18.5f}, -1.5f},
    {{18.5f, 20}, -1},    {{20, 21.5f}, -0.5f}, {{21.5f, 22.5f}, 0},  {{22.5f, 24}, 0.5f},  {{24, 25.5f}, 1},
    {{25.5f, 27}, 1.5f},  {{27, 29.5f}, 2},     {{29.5f, 33}, 2.5f},
};
float groundAt(float x) {
    for (const Ground& g : kGround)
        if (g.at.contains(x)) return g.top;
    ADD_FAILURE() << "no ground at x = " << x;
    return 0;
}

// What stands over the ground, each half a unit thick.
struct Platform {
    const char* name;
    Span at;
    float top;
};
const Platform kTrunk1{"the first trunk", {7.5f, 16.5f}, 3.5f};
const Platform kTrunk2{"the second trunk", {16.5f, 28}, 4};
const Platform kLeftPerch{"the left perch", {0, 3}, 5};
const Platform kTopPerch{"the top perch", {0, 1.5f}, 7};
const Platform kRightPerch{"the right perch", {31, 33}, 4.5f};
const Platform kPlatforms[] = {kTrunk1, kTrunk2, kLeftPerch, kTopPerch, kRightPerch};

// A place to stand: the feet on the ground or a platform.
struct Place {
    const char* name;
    Vec2 feet;
};
const Place kPlaces[] = {
    {"the start", kPlayerStart},  {"the hilltop", {3.75f, 3}},     {"the left landing", {6.5f, 1.5f}},
    {"the stream's bed", {17, kLowest}}, {"the right landing", {28.5f, 2}}, {"the right bank's top", {30, 2.5f}},
    {"the first trunk", {12, 3.5f}}, {"the second trunk", {22, 4}},   {"the left perch", {1.5f, 5}},
    {"the top perch", {0.75f, 7}},   {"the right perch", {32, 4.5f}},
};

class BambooMap : public ::testing::Test {
protected:
    BambooMap() : t(options()) {}
    static TestApp::Options options() {
        TestApp::Options o;
        o.frameTime = 1.0f / 60;
        o.services = true;
        return o;
    }
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText(R"({"map": "maps/bamboo.tmj", "objects": []})")) << testing_support::errorText(t);
    }

    host::Physics& physics() { return *t.app().service<host::Physics>(); }
    host::Routes& routes() { return *t.app().service<host::Routes>(); }
    int layer(const char* name) { return t.app().layers().indexOf(name); }
    // Rays pass the figures and the pickups: only the level's geometry counts.
    std::uint32_t figures() { return (1u << layer("Player")) | (1u << layer("Enemy")) | (1u << layer("Pickup")); }

    std::vector<host::Bounds> boxesOf(const char* path) {
        std::vector<host::Bounds> out;
        if (host::Object* o = t.path(path))
            for (auto* s : o->getAll<host::BoxShape>()) out.push_back(s->bounds());
        return out;
    }
    // The top of what lies under a point, or nothing within `reach`.
    std::optional<float> surfaceUnder(Vec2 p, float reach = 30) {
        auto hit = physics().raycast(p, {0, -1}, reach, figures());
        if (!hit) return std::nullopt;
        return hit->point.y;
    }
    // The route grid's region of the air a chaser fills standing there (its middle, 0.75 up).
    int regionAt(Vec2 feet) {
        const host::WalkGrid& g = routes().grid();
        return g.region(g.cellAt({feet.x, feet.y + 0.75f}));
    }

    TestApp t;
};

bool inside(Vec2 p) { return p.x > kLeftGrove && p.x < kRightGrove && p.y > kLowest - 0.01f && p.y < kCeiling; }

}  // namespace

// The map's tile set must cut the bamboo sheet the build draws exactly where the art tool put
// each frame, or the forest shows slivers of the neighbouring tiles.
TEST_F(BambooMap, ItsTileSetCutsTheBambooSheetWhereEachTileIs) {
    const std::vector<std::string> frames = testing_support::sheetFrames("bamboo");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(testing_support::tileSetCutProblems(t, "maps/bamboo.tmj", "bamboo", frames), std::vector<std::string>{});
}

TEST_F(BambooMap, ItsLayersAreSolidOrSceneryAsTheyShouldBe) {
    EXPECT_TRUE(t.errors().empty()) << testing_support::errorText(t);
    for (const char* solid : {"Map/Ground", "Map/Platforms"}) {
        host::Object* o = t.path(solid);
        ASSERT_TRUE(o) << solid;
        EXPECT_EQ(o->tag(), "Obstacle") << solid;
        EXPECT_EQ(o->layer(), layer("Default")) << solid;
        EXPECT_FALSE(o->getAll<host::BoxShape>().empty()) << solid;
    }
    EXPECT_LT(boxesOf("Map/Ground").size(), 60u) << "greedy merging keeps the level to a few boxes";

    // The forest behind is drawn behind every sprite, the stream and the rope over them;
    // none of it collides.
    const std::vector<testing_support::SceneryLayer> scenery = {
        {"Map/Back/Mist", "Background"}, {"Map/Back/Far", "Background"}, {"Map/Back/Haze", "Background"},
        {"Map/Back/Near", "Background"}, {"Map/Back/Decor", "Background"}, {"Map/Front", "Foreground"}};
    EXPECT_EQ(testing_support::sceneryLayerProblems(t, scenery), std::vector<std::string>{});

    host::Object* start = t.path("Map/Things/PlayerStart");
    ASSERT_TRUE(start);
    EXPECT_NEAR(start->transform().position().x, kPlayerStart.x, 1e-4);
    EXPECT_NEAR(start->transform().position().y, kPlayerStart.y, 1e-4);
    EXPECT_TRUE(t.path("Map/Things/CameraStart"));
}

// The ground's top follows its profile from grove to grove with nothing of the ground above
// it, the groves close both sides and the canopy the top.
TEST_F(BambooMap, TheGroundClimbsAndDipsAsItsProfileSaysBetweenTheGroves) {
    std::vector<host::Bounds> boxes = boxesOf("Map/Ground");
    auto boxAt = [&](Vec2 p) -> const host::Bounds* {
        for (const auto& b : boxes)
            if (b.contains(p)) return &b;
        return nullptr;
    };
    for (float x = kLeftGrove + 0.05f; x < kRightGrove; x += 0.1f) {
        const float top = groundAt(x);
        const host::Bounds* under = boxAt({x, top - 0.05f});
        ASSERT_TRUE(under) << "no ground at x = " << x;
        EXPECT_NEAR(under->max.y, top, 1e-4) << "x = " << x;
        for (float y = top + 0.05f; y < kCeiling; y += 0.25f) EXPECT_FALSE(boxAt({x, y})) << x << ", " << y;
        EXPECT_TRUE(boxAt({x, kCeiling + 0.05f})) << "no canopy at x = " << x;
    }
    for (float y = kLowest; y < kCeiling; y += 0.25f) {
        EXPECT_TRUE(boxAt({kLeftGrove - 0.05f, y})) << "no left grove at y = " << y;
        EXPECT_TRUE(boxAt({kRightGrove + 0.05f, y})) << "no right grove at y = " << y;
    }
}

// Chasers take an edge with a hop of about two units at most, and their route grid (every
// obstacle widened by a quarter unit) needs half a unit of free cells to pass: each platform
// is an easy jump over what lies under its open ends, leaves a standing player room beneath
// it, and has at least 1.5 units of open ground beyond each end that is not against a grove.
TEST_F(BambooMap, EachPlatformIsAHopOverTheGroundAtItsEndsWithRoomToWalkUnderIt) {
    for (const Platform& p : kPlatforms) {
        SCOPED_TRACE(p.name);
        for (float x = p.at.from + 0.1f; x < p.at.to; x += 0.3f) {
            auto top = surfaceUnder({x, p.top + 0.4f}, 0.5f);
            ASSERT_TRUE(top) << "x = " << x;
            EXPECT_NEAR(*top, p.top, 1e-3) << "x = " << x;
            auto below = surfaceUnder({x, p.top - 0.6f});
            ASSERT_TRUE(below) << "x = " << x;
            EXPECT_GE(p.top - 0.5f - *below, 1.5f - 1e-3) << "no room under it at x = " << x;
        }
        for (float end : {p.at.from, p.at.to}) {
            const float outward = end == p.at.from ? -1.0f : 1.0f;
            // Against a grove, or where the first trunk meets the second (a half step up
            // onto it), there is no end to go round.
            if (end <= kLeftGrove || end >= kRightGrove || end == kTrunk1.at.to) continue;
            auto landing = surfaceUnder({end + outward * 0.25f, p.top - 0.6f});
            ASSERT_TRUE(landing) << "end " << end;
            EXPECT_LE(p.top - *landing, 2 + 1e-3) << "a high edge at " << end;
            // Nothing rises out of that landing within 1.5 units of the end.
            for (float d = 0.1f; d < 1.5f; d += 0.2f) {
                auto here = surfaceUnder({end + outward * d, p.top + 1});
                ASSERT_TRUE(here);
                EXPECT_LE(*here, *landing + 1e-3) << "a step beside the end at " << end + outward * d;
            }
        }
    }
}

// Bodies flung hard in every direction from the valley, the trunks and the perches bounce
// about but never leave the clearing.
TEST_F(BambooMap, NothingThrownAboutLeavesTheClearing) {
    std::vector<host::Object*> bodies;
    const Vec2 directions[] = {{1, 0}, {-1, 0}, {0, 1}, {1, 1}, {-1, 1}, {0.3f, 1}, {-0.3f, 1}, {1, -1}};
    for (const Place& from : kPlaces)
        for (Vec2 d : directions) {
            host::Object& o = t.app().createObject("Thrown");
            o.setLayer(layer("Player"));
            o.transform().setPosition({from.feet.x, from.feet.y + 0.5f, 0});
            auto& body = o.add<host::Body>();
            body.setMass(2);
            auto& box = o.add<host::BoxShape>();
            box.setSize({0.4f, 0.4f});
            host::PhysicsMaterial bouncy;
            bouncy.bounciness = 0.9f;
            box.setMaterial(bouncy);
            body.impulse(d.normalized() * 120);
            bodies.push_back(&o);
        }
    for (int frame = 0; frame < 60 * 4; ++frame) {
        t.step();
        for (host::Object* o : bodies) {
            Vec2 at = o->transform().position().xy();
            ASSERT_TRUE(inside(at)) << "frame " << frame << ": out at " << at.x << ", " << at.y;
        }
    }
}

// Every place a player can stand is open air of one region of the chasers' route grid: no
// pocket a chaser could be shut into or the player could hide in out of its reach.
TEST_F(BambooMap, EveryPlaceToStandLiesInOneRegionOfTheRouteGrid) {
    const int start = regionAt(kPlayerStart);
    ASSERT_NE(start, 0) << "the start is not open to routes";
    for (const Place& p : kPlaces) EXPECT_EQ(regionAt(p.feet), start) << p.name;
    // Along every stretch of ground and every platform, a cell at a time, but for a cell
    // against a rise (a higher step, a grove, the second trunk at the first one's end): there
    // a chaser's middle is in the widened corner, and a route starts from the cell beside it.
    auto along = [&](Span at, float top, bool higherLeft, bool higherRight, const char* what) {
        for (float x = at.from + 0.25f; x < at.to; x += 0.5f) {
            if ((higherLeft && x < at.from + 0.5f) || (higherRight && x > at.to - 0.5f)) continue;
            EXPECT_EQ(regionAt({x, top}), start) << what << " at x = " << x;
        }
    };
    for (const Ground& g : kGround) {
        const bool left = g.at.from <= kLeftGrove || groundAt(g.at.from - 0.25f) > g.top;
        const bool right = g.at.to >= kRightGrove || groundAt(g.at.to + 0.25f) > g.top;
        along(g.at, g.top, left, right, "the ground");
    }
    for (const Platform& p : kPlatforms)
        along(p.at, p.top, p.at.from <= kLeftGrove, p.at.to >= kRightGrove || p.at.to == kTrunk1.at.to, p.name);
}

TEST_F(BambooMap, TheDataCheckFindsNothingWrongWithTheForest) {
    for (const std::string& problem : host::checkAllData(t.app()))
        for (const char* mine : {"maps/bamboo.tmj", "maps/bamboo.tsj", "Endless2nd", "bamboo_"})
            EXPECT_EQ(problem.find(mine), std::string::npos) << problem;
}

// ---- The arena's scene on the map: where the waves come from and where the chests fall.

namespace {

class BambooArena : public BambooMap {
protected:
    void SetUp() override { ASSERT_TRUE(t.loadScene("Endless2nd")) << testing_support::errorText(t); }
    Vec2 at(const char* path) {
        host::Object* o = t.path(path);
        EXPECT_TRUE(o) << path;
        return o ? o->transform().position().xy() : Vec2{};
    }
};

}  // namespace

// Both spawn points stand over a perch by a grove, far from the player's start and from each
// other; the chest drop area (8 units either side of its point, up to 5 above) is open air
// over the trunks, which catch every chest.
TEST_F(BambooArena, TheWavesComeFromBothPerchesAndTheChestsFallOnTheTrunks) {
    const Vec2 own = at("BlockSpawner"), second = at("Spawner2"), drop = at("ChestSpawner");
    ASSERT_EQ(t.app().findAllWithTag("Chest_Spawner").size(), 1u);
    EXPECT_EQ(t.app().findWithTag("Chest_Spawner"), t.path("ChestSpawner"));
    struct Spawn {
        const char* name;
        Vec2 at;
        Platform perch;
    };
    const int start = regionAt(kPlayerStart);
    for (const Spawn& s : {Spawn{"own", own, kRightPerch}, Spawn{"second", second, kLeftPerch}}) {
        SCOPED_TRACE(s.name);
        EXPECT_TRUE(inside(s.at));
        EXPECT_TRUE(s.perch.at.contains(s.at.x)) << s.at.x;
        auto floor = surfaceUnder(s.at);
        ASSERT_TRUE(floor);
        EXPECT_NEAR(*floor, s.perch.top, 1e-3);
        // An enemy made there (its middle up to 0.45 over its feet) drops a little onto it.
        EXPECT_GT(s.at.y - *floor, 0.45f);
        EXPECT_LT(s.at.y - *floor, 0.7f);
        EXPECT_GT(host::distance(s.at, kPlayerStart), 10);
        EXPECT_EQ(regionAt({s.at.x, *floor}), start);
    }
    EXPECT_GT(host::distance(own, second), 25);

    const Vec2 chest{0.4375f, 0.375f};
    for (float dx = -8; dx <= 8; dx += 0.5f)
        for (float dy = 0; dy <= 5; dy += 0.5f) {
            Vec2 p{drop.x + dx, drop.y + dy};
            EXPECT_TRUE(physics().overlapBox(p, chest, 0, figures()).empty()) << "a chest appears in something at " << p.x << ", " << p.y;
            auto floor = surfaceUnder(p);
            ASSERT_TRUE(floor) << p.x;
            const bool onATrunk = (kTrunk1.at.contains(p.x) && std::abs(*floor - kTrunk1.top) < 1e-3) ||
                                  (kTrunk2.at.contains(p.x) && std::abs(*floor - kTrunk2.top) < 1e-3);
            EXPECT_TRUE(onATrunk) << "a chest dropped at x = " << p.x << " lands at " << *floor;
        }
}

// A chaser made at either spawn point is given a route to the player's start and to the top
// perch, and the route keeps to the clearing.
TEST_F(BambooArena, AChaserAtEitherSpawnPointHasARouteToTheStartAndToTheTopPerch) {
    for (const char* spawn : {"BlockSpawner", "Spawner2"})
        for (const Place& goal : {Place{"the start", kPlayerStart}, Place{"the top perch", {0.75f, kTopPerch.top}}}) {
            SCOPED_TRACE(std::string(spawn) + " to " + goal.name);
            Vec2 from = at(spawn);
            host::Route r = routes().findNow({from.x, from.y, 0}, {goal.feet.x, goal.feet.y + 0.5f, 0});
            ASSERT_FALSE(r.error) << r.message;
            ASSERT_GE(r.waypoints.size(), 2u);
            for (const host::Vec3& w : r.waypoints) EXPECT_TRUE(inside(w.xy())) << w.x << ", " << w.y;
            EXPECT_LT(host::distance(r.waypoints.back().xy(), {goal.feet.x, goal.feet.y + 0.5f}), 0.75f);
        }
}

// Made at the spawn points, chasers of every kind the waves send (the spawner's own Enemy1 to
// Enemy6; the gunner keeps its place) wake wherever the player is and find their way down from
// the perches to a player on the valley floor, over the steps and the gully.
TEST_F(BambooArena, ChasersOfEveryKindComeDownFromThePerchesToThePlayerInTheValley) {
    auto* spawner = t.component<flow::BlockSpawner>("BlockSpawner");
    ASSERT_TRUE(spawner);
    const host::TemplateRef kinds[] = {spawner->Enemy1, spawner->Enemy2, spawner->Enemy3,
                                       spawner->Enemy4, spawner->Enemy5, spawner->Enemy6};
    int chasers = 0;
    for (int k = 0; k < 6; ++k)
        for (const char* spawn : {"Spawner2", "BlockSpawner"}) {
            if (k == 5 && std::string(spawn) == "Spawner2") continue;  // Enemy6 comes from the own point only
            SCOPED_TRACE(kinds[k].name + " from " + spawn);
            TestApp run(options());
            ASSERT_TRUE(run.loadSceneText(R"({"map": "maps/bamboo.tmj", "objects": []})"));
            host::Object& mark = run.app().createObject("Player_Obj");
            mark.setTag("Player");
            mark.transform().setPosition({kPlayerStart.x, kPlayerStart.y + 0.5f, 0});
            Vec2 from = at(spawn);
            host::Object* enemy = run.app().instantiate(kinds[k], {from.x, from.y, 0});
            ASSERT_TRUE(enemy);
            auto* movement = enemy->get<enemies::EnemyMovement>();
            ASSERT_TRUE(movement);
            if (!movement->followEnabled) continue;
            ++chasers;
            bool reached = false;
            for (int frame = 0; frame < 60 * 25 && !reached; ++frame) {
                run.step();
                reached = host::distance(enemy->transform().position().xy(), mark.transform().position().xy()) < 0.9f;
            }
            EXPECT_TRUE(reached) << "stuck at " << enemy->transform().position().x << ", "
                                 << enemy->transform().position().y;
        }
    EXPECT_EQ(chasers, 9) << "five chasing kinds, the last from one point only";
}
