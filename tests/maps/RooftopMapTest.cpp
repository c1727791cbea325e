#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "flow/BlockSpawner.h"
#include "host/data/DataCheck.h"
#include "host/draw/AnimationPlayer.h"
#include "host/draw/Camera.h"
#include "host/draw/Picture.h"
#include "host/draw/TileLayerRenderer.h"
#include "host/maps/Maps.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/CircleShape.h"
#include "host/physics/Physics.h"
#include "host/routes/Routes.h"
#include "player/PlayerController.h"
#include "support/DrawTestKit.h"
#include "support/MapsTestSupport.h"
#include "support/TestApp.h"

using host::Vec2;
using testing_support::TestApp;

namespace {

// The rooftops as the map lays them out, in world units: the courtyard's paving has its top
// at y = 0 from the keep's wall (inside at x = 0) to the gatehouse's (x = 40); an unseen lid
// closes the top at 17. The player starts on the pagoda's terrace, under its first tier.
constexpr float kInsideWidth = 40;
constexpr float kLid = 17;
constexpr Vec2 kPlayerStart{20, 2};
// The pagoda's top tier, the highest place to stand.
constexpr Vec2 kSummit{20, 11.5f};

// The rooftop sheet's frames in the order the art tool packs them, which is the tile set's order.
const char* const kRooftopTiles[] = {
    "sky_high", "sky_high_stars", "sky", "sky_stars_0", "sky_stars_1", "sky_low", "sky_fade_0", "sky_fade_1",
    "haze", "moon_tl", "moon_t", "moon_tr", "moon_l", "moon_c", "moon_r", "moon_bl", "moon_b", "moon_br",
    "town_roofs_0", "town_roofs_1", "town_0", "town_1", "town_2", "town_low", "floor_top", "floor", "stone",
    "stone_top", "stone_step_r", "stone_step_l", "roof", "roof_top", "roof_step_r", "roof_step_l", "hall_wall",
    "hall_window", "eave", "eave_l", "eave_r", "beam", "beam_l", "beam_r", "beam_post", "beam_cord",
    "eave_cord", "pagoda_wall", "pagoda_wall_top", "pagoda_post", "pagoda_post_top", "pagoda_post_end",
    "pagoda_post_end_top", "pagoda_window_tl", "pagoda_window_tr", "pagoda_window_bl", "pagoda_window_br",
    "keep_wall", "keep_post", "keep_band", "keep_band_post", "keep_window", "post", "porch_door", "porch_wall",
    "porch_post", "lantern_0", "lantern_1", "shachi_l", "shachi_r", "finial_top_l", "finial_top_r",
    "finial_rings_l", "finial_rings_r", "finial_base_l", "finial_base_r", "bell", "toro_top", "toro_bottom"};

// The eaves and beams: thin ledges a tile thick, each climbed from the foothold beside one of
// its ends (the side given), where a chaser's route turns up past that end.
struct Ledge {
    const char* name;
    float from, to, top;
    char side;  // 'L' or 'R': the end it is climbed at
};
const Ledge kLedges[] = {
    {"the keep's lower eave", 0, 2, 5.5f, 'R'},      {"the keep's upper eave", 0, 1, 8, 'R'},
    {"the west low beam", 4.5f, 8.5f, 5, 'R'},       {"the west high beam", 9, 14, 7.5f, 'L'},
    {"the pagoda's first tier", 15.5f, 24.5f, 4, 'L'}, {"the pagoda's second tier", 16.5f, 23.5f, 6.5f, 'R'},
    {"the pagoda's third tier", 17.5f, 22.5f, 9, 'L'}, {"the pagoda's top tier", 18.5f, 21.5f, 11.5f, 'R'},
    {"the east low beam", 30.5f, 35, 4.5f, 'L'},      {"the east high beam", 26, 30, 7, 'R'},
    {"the gatehouse beam", 33.5f, 37, 7, 'L'},        {"the gatehouse's lower eave", 38, 40, 5.5f, 'L'},
    {"the gatehouse's upper eave", 39, 40, 8, 'L'},
};

class RooftopMap : public testing::Test {
protected:
    RooftopMap() : t(options()) {}
    static TestApp::Options options() {
        TestApp::Options o;
        o.frameTime = 0.02f;
        o.services = true;
        return o;
    }
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText(R"({"map": "maps/rooftop.tmj", "objects": []})"))
            << testing_support::errorText(t);
    }

    host::Physics& physics() { return *t.app().service<host::Physics>(); }
    int layer(const char* name) { return t.app().layers().indexOf(name); }
    // Rays meet the level only.
    std::uint32_t levelOnly() {
        std::uint32_t pass = 0;
        for (const char* n : {"Player", "Enemy", "Pickup", "Bullet", "EnemyShot"}) pass |= 1u << layer(n);
        return pass;
    }
    // The top of whatever stands under x, looking down from y.
    float groundUnder(float x, float y) {
        auto down = physics().raycast({x, y}, {0, -1}, 40, levelOnly());
        return down ? down->point.y : -100;
    }
    // The room over (x, y): how far up the first thing overhead is.
    float headroom(float x, float y) {
        auto up = physics().raycast({x, y + 0.01f}, {0, 1}, 40, levelOnly());
        return up ? up->point.y - y : 100;
    }
    std::vector<host::Bounds> boxesOf(const char* path) {
        std::vector<host::Bounds> out;
        if (host::Object* o = t.path(path))
            for (auto* s : o->getAll<host::BoxShape>()) out.push_back(s->bounds());
        return out;
    }

    TestApp t;
};

}  // namespace

// The map's tile set must cut the rooftop sheet the build draws exactly where the art tool put
// each frame, or the roofs show slivers of the neighbouring tiles.
TEST_F(RooftopMap, ItsTileSetCutsTheRooftopSheetWhereEachTileIs) {
    std::vector<std::string> frames(std::begin(kRooftopTiles), std::end(kRooftopTiles));
    EXPECT_EQ(testing_support::tileSetCutProblems(t, "maps/rooftop.tmj", "rooftop", frames),
              std::vector<std::string>{});
}

TEST_F(RooftopMap, ItsLayersAreSolidDecorationOrTheUnseenLid) {
    EXPECT_TRUE(t.errors().empty()) << testing_support::errorText(t);
    for (const char* solid : {"Map/Ground", "Map/Eaves", "Map/Lid"}) {
        host::Object* o = t.path(solid);
        ASSERT_TRUE(o) << solid;
        EXPECT_EQ(o->tag(), "Obstacle") << solid;
        EXPECT_EQ(o->layer(), layer("Default")) << solid;
        EXPECT_FALSE(o->getAll<host::BoxShape>().empty()) << solid;
    }
    // Greedy merging keeps the stepped roofs to a few dozen boxes.
    EXPECT_LT(boxesOf("Map/Ground").size(), 60u);
    // The lid collides but is never drawn: the night sky goes on above the rooftops.
    auto* lid = t.path("Map/Lid")->get<host::TileLayerRenderer>();
    EXPECT_TRUE(!lid || !lid->enabled());

    // The sky and what stands behind the roofs are drawn behind every sprite, the bells in front.
    const std::vector<testing_support::SceneryLayer> scenery = {
        {"Map/Back/Sky", "Background"}, {"Map/Back/Decor", "Background"}, {"Map/Front", "Foreground"}};
    EXPECT_EQ(testing_support::sceneryLayerProblems(t, scenery), std::vector<std::string>{});

    host::Object* start = t.path("Map/Things/PlayerStart");
    ASSERT_TRUE(start);
    EXPECT_NEAR(start->transform().position().x, kPlayerStart.x, 1e-4);
    EXPECT_NEAR(start->transform().position().y, kPlayerStart.y, 1e-4);
    EXPECT_NEAR(groundUnder(kPlayerStart.x, kPlayerStart.y + 0.4f), kPlayerStart.y, 1e-3) << "the start stands on the terrace";
    // The lanterns hang from the eaves and beams, each a flickering object of its own.
    int lanterns = 0;
    t.app().forEachObject([&](host::Object& o) {
        if (o.name() == "Lantern" && o.get<host::AnimationPlayer>()) ++lanterns;
    });
    EXPECT_GE(lanterns, 10);
}

// Walls from the courtyard to the lid at both ends, the lid across, and under every column a
// roof or the courtyard to land on: nowhere falls away below the paving.
TEST_F(RooftopMap, WallsAndTheLidCloseTheArenaAndEveryGapEndsOnTheCourtyard) {
    for (float y = 0.05f; y < kLid; y += 0.25f) {
        EXPECT_FALSE(physics().overlapPoint({-0.05f, y}, levelOnly()).empty()) << "no keep wall at y = " << y;
        EXPECT_FALSE(physics().overlapPoint({kInsideWidth + 0.05f, y}, levelOnly()).empty())
            << "no gatehouse wall at y = " << y;
    }
    for (float x = 0.05f; x < kInsideWidth; x += 0.1f) {
        EXPECT_FALSE(physics().overlapPoint({x, kLid + 0.05f}, levelOnly()).empty()) << "no lid at x = " << x;
        EXPECT_TRUE(physics().overlapPoint({x, kLid - 0.05f}, levelOnly()).empty()) << "the lid hangs low at x = " << x;
        const float ground = groundUnder(x, kLid - 0.1f);
        EXPECT_GE(ground, -1e-3) << "a pit at x = " << x;
        // Dropping down the column from just under the lid ends on something, whatever is on top.
        EXPECT_FALSE(physics().overlapPoint({x, -0.05f}, levelOnly()).empty()) << "no paving at x = " << x;
    }
}

// Whatever is thrown around in the arena, however hard, stays inside it.
TEST_F(RooftopMap, NothingThrownAroundLeavesTheArena) {
    std::vector<host::Object*> thrown;
    const Vec2 from[] = {{1.5f, 4}, {6, 1}, {9.5f, 3.5f}, {12.5f, 1}, {20, 2.6f}, {20, 12.5f}, {16, 5},
                         {27.5f, 1}, {30.5f, 3}, {34, 1}, {38.5f, 4}, {39.5f, 9}, {11, 8.5f}, {28, 8}};
    int i = 0;
    for (Vec2 p : from) {
        for (Vec2 v : {Vec2{40, 25}, Vec2{-40, 25}, Vec2{12, 45}, Vec2{-25, -30}}) {
            host::Object& o = t.app().createObject("Thrown" + std::to_string(i++));
            o.setLayer(layer("Player"));
            o.transform().setPosition({p.x, p.y, 0});
            auto& body = o.add<host::Body>();
            body.setMass(1);
            auto& ball = o.add<host::CircleShape>();
            ball.setRadius(0.15f);
            host::PhysicsMaterial bouncy;
            bouncy.friction = 0;
            bouncy.bounciness = 0.9f;
            ball.setMaterial(bouncy);
            body.setVelocity(v);
            thrown.push_back(&o);
        }
    }
    for (int step = 0; step < 50 * 6; ++step) {
        t.step();
        for (host::Object* o : thrown) {
            Vec2 at = o->transform().position().xy();
            ASSERT_TRUE(at.x > 0 && at.x < kInsideWidth && at.y > 0 && at.y < kLid)
                << o->name() << " left the arena at (" << at.x << ", " << at.y << ")";
        }
    }
}

// Each eave and beam is a tile thick, with its top where the design puts it along its whole
// length and room to stand on it; beside the end it is climbed at there is something to
// stand on at most 2.5 units below it (a double jump lifts the feet about 4; the tanuki
// bounds up 2.5), and a player fits under it (3 tiles) wherever the ground below is open.
TEST_F(RooftopMap, EveryEaveAndBeamCanBeClimbedFromBesideOneEnd) {
    for (const Ledge& l : kLedges) {
        SCOPED_TRACE(l.name);
        for (float x = l.from + 0.1f; x < l.to; x += 0.2f) {
            ASSERT_NEAR(groundUnder(x, l.top + 0.3f), l.top, 1e-3) << "x = " << x;
            EXPECT_GE(headroom(x, l.top), 1.5f) << "no room to stand at x = " << x;
            auto below = physics().raycast({x, l.top - 0.55f}, {0, -1}, 40, levelOnly());
            ASSERT_TRUE(below) << "x = " << x;
            if (below->distance > 1e-3) {
                EXPECT_GE(l.top - 0.5f - below->point.y, 1.5f - 1e-3) << "a player sticks under it at x = " << x;
            }
        }
        // The column just past the end, clear of the ledge by a chaser's clearance.
        const float x = l.side == 'L' ? l.from - 0.5f : l.to + 0.5f;
        ASSERT_TRUE(physics().overlapPoint({x, l.top - 0.25f}, levelOnly()).empty()) << "the end is walled in";
        const float foothold = groundUnder(x, l.top - 0.1f);
        EXPECT_LE(l.top - foothold, 2.5f + 1e-3) << "the foothold is at " << foothold;
        EXPECT_GT(l.top - foothold, 0.4f);
    }
}

// The stone bases, the halls' roofs and the terrace come down to the courtyard in steps of one
// tile, one tile deep: the walkers that climb no more than that still get onto every roof.
TEST_F(RooftopMap, TheRoofsComeDownToTheValleysInStepsOfOneTile) {
    struct Flight {
        const char* name;
        float from, to;  // x, the end where it starts and the end where it meets the valley floor
    };
    const Flight flights[] = {
        {"the keep's stone base", 3, 5.5f},     {"the west hall, west side", 8.5f, 6.5f},
        {"the west hall, east side", 10, 12},    {"the terrace, west steps", 14.5f, 13},
        {"the terrace, east steps", 25.5f, 27},  {"the east hall, west side", 29.5f, 28},
        {"the east hall, east side", 32, 33.5f}, {"the gatehouse's stone base", 37, 34.5f},
    };
    for (const Flight& f : flights) {
        SCOPED_TRACE(f.name);
        const float dir = f.to > f.from ? 1 : -1;
        // Looking down from under the beams that cross over the flights.
        constexpr float kUnderTheBeams = 3.4f;
        float last = groundUnder(f.from - dir * 0.25f, kUnderTheBeams);
        for (float x = f.from + dir * 0.25f; (x - f.to) * dir < 0; x += dir * 0.5f) {
            float top = groundUnder(x, kUnderTheBeams);
            EXPECT_NEAR(last - top, 0.5f, 1e-3) << "x = " << x;
            last = top;
        }
        EXPECT_NEAR(last, 0.5f, 1e-3) << "the last step is not one tile over the floor";
        EXPECT_NEAR(groundUnder(f.to + dir * 0.25f, kUnderTheBeams), 0, 1e-3) << "no valley floor at its foot";
    }
}

// The arena's scene: the spawn points, the chest's drop area and the routes the chasers take.
class RooftopArena : public RooftopMap {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.loadScene("Endless3rd")) << testing_support::errorText(t);
        // Nothing here is about what is drawn, and frames cost far less without it.
        t.component<host::Camera>("Rig/Shake/Main Camera")->setEnabled(false);
        t.step();
    }
    Vec2 at(const char* path) {
        host::Object* o = t.path(path);
        EXPECT_TRUE(o) << path;
        return o ? o->transform().position().xy() : Vec2{};
    }
};

// Both spawn points hang in the open over a valley floor the player can reach, well away from
// the start yet within a screen of it, so the first fight comes up the terrace's steps; the
// chest's drop area (8 either way, up to 5 above its point) is clear of the level all
// through, over places to stand.
TEST_F(RooftopArena, SpawnPointsAndTheChestDropAreaLieOverReachableFloor) {
    for (const char* spawn : {"BlockSpawner", "Spawner2"}) {
        SCOPED_TRACE(spawn);
        Vec2 p = at(spawn);
        EXPECT_TRUE(p.x > 0 && p.x < kInsideWidth && p.y > 0 && p.y < kLid) << p.x << ", " << p.y;
        // An oni (the largest, 0.6 by 0.86) fits where the enemies appear.
        EXPECT_TRUE(physics().overlapBox(p, {0.6f, 0.86f}, 0, levelOnly()).empty());
        const float floor = groundUnder(p.x, p.y);
        EXPECT_NEAR(floor, 0, 1e-3) << "they land in a valley";
        EXPECT_GE(headroom(p.x, floor), 1.5f);
        const float away = host::distance(Vec2{p.x, floor}, kPlayerStart);
        EXPECT_GT(away, 6) << "too near the start";
        EXPECT_LT(away, 9) << "too far from the start";
    }
    EXPECT_GT(host::distance(at("BlockSpawner"), at("Spawner2")), 10) << "the two spawn points are one place";

    host::Object* drop = t.app().findWithTag("Chest_Spawner");
    ASSERT_TRUE(drop);
    Vec2 c = drop->transform().position().xy();
    const Vec2 chest{0.4375f, 0.375f};
    for (float dx = -8; dx <= 8; dx += 0.25f) {
        for (float dy = 0; dy <= 5; dy += 0.25f) {
            Vec2 p{c.x + dx, c.y + dy};
            ASSERT_TRUE(physics().overlapBox(p, chest, 0, levelOnly()).empty())
                << "a chest made at (" << p.x << ", " << p.y << ") would be in the level";
        }
        const float lands = groundUnder(c.x + dx, c.y);
        EXPECT_GE(lands, 0) << "x = " << c.x + dx;
        EXPECT_GE(headroom(c.x + dx, lands), 1.0f) << "a chest lands where the player cannot stand, x = " << c.x + dx;
    }
}

// Routes for chasers from either spawn point to the player's start, to the pagoda's top and
// to either end of the arena.
TEST_F(RooftopArena, AChaserAtEitherSpawnPointFindsARouteToTheStartAndTheTop) {
    auto* routes = t.app().service<host::Routes>();
    ASSERT_TRUE(routes);
    const Vec2 targets[] = {{kPlayerStart.x, kPlayerStart.y + 0.5f},
                            {kSummit.x, kSummit.y + 0.5f},
                            {1.5f, 3.5f},
                            {38.5f, 3.5f},
                            {0.5f, 8.5f}};
    for (const char* spawn : {"BlockSpawner", "Spawner2"}) {
        Vec2 from = at(spawn);
        for (Vec2 to : targets) {
            host::Route r = routes->findNow({from.x, from.y, 0}, {to.x, to.y, 0});
            ASSERT_FALSE(r.error) << spawn << " to (" << to.x << ", " << to.y << "): " << r.message;
            ASSERT_FALSE(r.waypoints.empty());
            EXPECT_LT(host::distance(r.waypoints.back().xy(), to), 0.75f) << spawn << " to (" << to.x << ", " << to.y << ")";
        }
    }
}

// Not only a route: the first enemy of the waves, the rooftops' tanuki, dropped at either spawn point,
// climbs out of its valley and up the terrace's steps to the player waiting at the start, and
// ends in its touch (a health point off the player).
TEST_F(RooftopArena, ATanukiDroppedAtEitherSpawnPointReachesThePlayerAtTheStart) {
    // No waves meanwhile: this tanuki alone.
    t.component<flow::BlockSpawner>("BlockSpawner")->setEnabled(false);
    for (const char* spawn : {"BlockSpawner", "Spawner2"}) {
        SCOPED_TRACE(spawn);
        host::Object* player = t.app().find("Player_Obj");
        ASSERT_TRUE(player);
        auto* pc = player->get<player::PlayerController>();
        const float health = pc->Health;
        Vec2 p = at(spawn);
        host::Object* tanuki = t.app().instantiate("rooftop_tanuki", {p.x, p.y, 0});
        ASSERT_TRUE(tanuki);
        const std::string name = tanuki->name();
        int steps = 0;
        player->get<host::Body>()->setPosition({kPlayerStart.x, kPlayerStart.y + 0.5f});
        player->get<host::Body>()->setVelocity({0, 0});
        while (t.app().find(name) && steps < 50 * 15) {
            t.step();
            ++steps;
        }
        EXPECT_EQ(t.app().find(name), nullptr) << "still at (" << tanuki->transform().position().x << ", "
                                              << tanuki->transform().position().y << ")";
        EXPECT_EQ(pc->Health, health - 1);
        pc->Health = health;
    }
}

TEST_F(RooftopArena, TheDataCheckFindsNothingWrongWithTheRooftops) {
    for (const std::string& problem : host::checkAllData(t.app()))
        for (const char* mine : {"maps/rooftop.tmj", "maps/rooftop.tsj", "Endless3rd", "rooftop_", "rooftop/"})
            EXPECT_EQ(problem.find(mine), std::string::npos) << problem;
}
