#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/draw/TileLayerRenderer.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/CircleShape.h"
#include "host/physics/Physics.h"
#include "host/routes/Routes.h"
#include "support/MapsTestSupport.h"
#include "support/TestApp.h"

using host::Vec2;
using testing_support::TestApp;

namespace {

// The mountain pass as the map lays it out, in world units: the trail's floor has its top at
// y = 0 at the start, from the left cliff (inside at x = -2, far enough behind the start that
// the first view shows the trail) to the cliff behind the shrine (x = 128); an unseen lid
// closes the top at 23.5, above the drums' flights (about 18 up).
constexpr float kLeftCliff = -2;
constexpr float kInsideWidth = 128;
constexpr float kLid = 23.5f;
constexpr Vec2 kPlayerStart{4, 0};
// What a standing player clears: a single jump lifts the feet about 1.9, a double jump 3.7.
constexpr float kSingleJump = 1.5f, kDoubleJump = 3;
// The drums and how high they throw a player (75 / 2 = 37.5 units/s against gravity x4).
constexpr float kDrumFlight = 17.9f;
const Vec2 kDrums[] = {{30.5f, 0.5f}, {68, 0.5f}};
// The tunnel's two lanterns at its far end, and the two trenches in its floor.
const Vec2 kTunnelLanterns[] = {{116.25f, 1.32f}, {116.25f, 2.68f}};
constexpr float kTrenches[] = {108.5f, 112.5f};

class Level2Map : public testing::Test {
protected:
    Level2Map() : t(options()) {}
    static TestApp::Options options() {
        TestApp::Options o;
        o.frameTime = 0.02f;
        o.services = true;
        return o;
    }
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText(R"({"map": "maps/snowpass.tmj", "objects": []})"))
            << testing_support::errorText(t);
    }

    host::Physics& physics() { return *t.app().service<host::Physics>(); }
    host::Routes& routes() { return *t.app().service<host::Routes>(); }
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
    // How far up the first thing overhead is.
    float headroom(float x, float y) {
        auto up = physics().raycast({x, y + 0.01f}, {0, 1}, 40, levelOnly());
        return up ? up->point.y - y : 100;
    }
    // Whether the level stands between two points.
    bool blocked(Vec2 from, Vec2 to) {
        return physics().raycast(from, to - from, host::distance(from, to), levelOnly()).has_value();
    }
    Vec2 at(const char* path) {
        host::Object* o = t.path(path);
        EXPECT_TRUE(o) << path;
        return o ? o->transform().position().xy() : Vec2{};
    }

    TestApp t;
};

}  // namespace

// The map's tile set must cut the pass's sheet the build draws exactly where the art tool put
// each frame, or the snow shows slivers of the neighbouring tiles.
TEST_F(Level2Map, ItsTileSetCutsTheSnowPassSheetWhereEachTileIs) {
    const std::vector<std::string> frames = testing_support::sheetFrames("snowpass");
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(testing_support::tileSetCutProblems(t, "maps/snowpass.tmj", "snowpass", frames),
              std::vector<std::string>{});
}

TEST_F(Level2Map, ItsLayersAreSolidRockSceneryOrTheUnseenLid) {
    EXPECT_TRUE(t.errors().empty()) << testing_support::errorText(t);
    for (const char* solid : {"Map/Ground", "Map/Lid"}) {
        host::Object* o = t.path(solid);
        ASSERT_TRUE(o) << solid;
        EXPECT_EQ(o->tag(), "Obstacle") << solid;
        EXPECT_EQ(o->layer(), layer("Default")) << solid;
        EXPECT_FALSE(o->getAll<host::BoxShape>().empty()) << solid;
    }
    // The lid collides but is never drawn: the dusk sky goes on above the pass.
    auto* lid = t.path("Map/Lid")->get<host::TileLayerRenderer>();
    EXPECT_TRUE(!lid || !lid->enabled());
    // The sky, the far range and the decorations behind every sprite; the drifts and the rock
    // over the hidden room's way in, in front.
    const std::vector<testing_support::SceneryLayer> scenery = {{"Map/Back/Sky", "Background"},
                                                                 {"Map/Back/Far", "Background"},
                                                                 {"Map/Back/Decor", "Background"},
                                                                 {"Map/Front", "Foreground"}};
    EXPECT_EQ(testing_support::sceneryLayerProblems(t, scenery), std::vector<std::string>{});

    Vec2 start = at("Map/Things/PlayerStart");
    EXPECT_NEAR(start.x, kPlayerStart.x, 1e-4);
    EXPECT_NEAR(groundUnder(start.x, start.y + 0.4f), kPlayerStart.y, 1e-3) << "the start stands on the trail";
    Vec2 flag = at("Finish");
    EXPECT_GT(flag.x, 115) << "the flag stands at the end of the route";
    EXPECT_NEAR(groundUnder(flag.x, flag.y + 0.4f), flag.y, 1e-3) << "the flag stands on the terrace";
}

// Cliffs at both ends up to the lid, the lid across, rock under every column: whatever is
// thrown about anywhere along the route, however hard, stays in the pass.
TEST_F(Level2Map, CliffsAndTheLidCloseThePassAndNothingThrownAboutLeavesIt) {
    for (float y = 0.05f; y < kLid; y += 0.25f) {
        EXPECT_FALSE(physics().overlapPoint({kLeftCliff - 0.05f, y}, levelOnly()).empty()) << "no left cliff at y = " << y;
        EXPECT_FALSE(physics().overlapPoint({kInsideWidth + 0.05f, y}, levelOnly()).empty())
            << "no right cliff at y = " << y;
    }
    for (float x = kLeftCliff + 0.05f; x < kInsideWidth; x += 0.1f) {
        EXPECT_FALSE(physics().overlapPoint({x, kLid + 0.05f}, levelOnly()).empty()) << "no lid at x = " << x;
        EXPECT_GE(groundUnder(x, kLid - 0.1f), -0.5f - 1e-3) << "a pit at x = " << x;
    }
    std::vector<host::Object*> thrown;
    const Vec2 from[] = {{4, 1},      {27, 13},   {35, 7.5f}, {45, 1},    {58, 3},     {70, 16},
                         {74, 1},     {85, 2},    {97, 1.5f}, {97, 4},    {108.5f, 0}, {112, 2},
                         {120, 2.5f}, {126, 1.5f}};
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
            Vec2 p = o->transform().position().xy();
            ASSERT_TRUE(p.x > kLeftCliff && p.x < kInsideWidth && p.y > -0.5f && p.y < kLid)
                << o->name() << " left the pass at (" << p.x << ", " << p.y << ")";
        }
    }
}

// Every climb on the route is within the jump it is meant for: the first step and the snow
// walls take a jump, the knoll a double jump; and the shelf over the first drum and the
// scaffold by the gong are out of a double jump's reach, the drums' work.
TEST_F(Level2Map, EveryClimbOnTheRouteIsWithinTheJumpItIsMeantFor) {
    struct Climb {
        const char* name;
        float below, above;  // x where the player stands, x where it lands
        float reach;         // the jump that takes it
    };
    const Climb climbs[] = {
        {"the first step", 9.5f, 10.5f, kSingleJump},
        {"the first snow wall", 42.5f, 43.25f, kSingleJump},
        {"the second snow wall", 45.5f, 46.25f, kSingleJump},
        {"the lantern's pedestal", 48.5f, 49.75f, kSingleJump},
        {"the onryo's boulder", 57.25f, 58.25f, kSingleJump},
        {"the step before the knoll", 91, 92, kSingleJump},
        {"the knoll", 93.5f, 96, kDoubleJump},
        {"out of the first trench", kTrenches[0], 110, kSingleJump},
        {"out of the second trench", kTrenches[1], 114, kSingleJump},
        {"the shrine's terrace", 116.75f, 117.5f, kSingleJump},
    };
    for (const Climb& c : climbs) {
        SCOPED_TRACE(c.name);
        const float from = groundUnder(c.below, 5), to = groundUnder(c.above, 5);
        EXPECT_GT(to - from, 0.25f) << "nothing to climb";
        EXPECT_LE(to - from, c.reach + 1e-3);
        EXPECT_GE(headroom(c.above, to), 1.5f) << "no room to stand on top";
    }
    for (Vec2 ledge : {Vec2{35, 6.5f}, Vec2{73.5f, 14.5f}}) {
        EXPECT_NEAR(groundUnder(ledge.x, ledge.y + 0.3f), ledge.y, 1e-3);
        EXPECT_GT(ledge.y - groundUnder(ledge.x, ledge.y - 0.6f), kDoubleJump + 1) << "x = " << ledge.x;
    }
}

// A drum throws the player about 18 units straight up: nothing overhangs a drum, and the
// ledge the flight is for lies beside it, below the top of the flight.
TEST_F(Level2Map, TheDrumsThrowThePlayerUpPastTheLedgesTheyServe) {
    const Vec2 drums[] = {at("LessonDrum"), at("GongDrum")};
    for (int i = 0; i < 2; ++i) {
        EXPECT_NEAR(host::distance(drums[i], kDrums[i]), 0, 1e-3);
        const Vec2 drum = kDrums[i];
        SCOPED_TRACE(drum.x);
        EXPECT_NEAR(groundUnder(drum.x, drum.y + 0.3f), drum.y, 1e-3) << "the drum stands on the floor";
        for (float dx : {-0.45f, 0.0f, 0.45f})
            EXPECT_GT(headroom(drum.x + dx, drum.y + 0.5f), kDrumFlight + 1) << "something overhangs at dx " << dx;
    }
    // The shelf over the first drum, the cache's ledge up to its left, the gong's scaffold.
    for (Vec2 ledge : {Vec2{32.5f, 6.5f}, Vec2{26.75f, 12}, Vec2{71.5f, 14.5f}}) {
        EXPECT_NEAR(groundUnder(ledge.x, ledge.y + 0.3f), ledge.y, 1e-3) << "x = " << ledge.x;
        EXPECT_LT(ledge.y, drums[0].y + kDrumFlight - 1);
    }
    // The cache hangs over its ledge and the gong stands on the scaffold, against the cliff.
    Vec2 cache = at("Cache"), gong = at("Gong");
    EXPECT_NEAR(groundUnder(cache.x, cache.y), 12, 1e-3);
    EXPECT_NEAR(groundUnder(gong.x, gong.y), 14.5f, 1e-3);
    EXPECT_TRUE(physics().overlapPoint({gong.x + 0.75f, gong.y}, levelOnly()).size() > 0) << "no cliff behind the gong";
}

// The gate's cliff reaches the lid: the doorway under it, where the gate stands, is the only
// way on, and the gong's lock is that gate.
TEST_F(Level2Map, TheGateIsTheOnlyWayThroughTheCliff) {
    Vec2 gate = at("CliffGate");
    EXPECT_NEAR(groundUnder(gate.x, gate.y), 0.5f, 1e-3);
    for (float y = 2.05f; y < kLid; y += 0.25f)
        EXPECT_FALSE(physics().overlapPoint({gate.x, y}, levelOnly()).empty()) << "a gap in the cliff at y = " << y;
    // The gate is level geometry: a chaser behind it has no way to the drum's side.
    host::Route shut = routes().findNow({84, 0.8f, 0}, {70.5f, 1, 0});
    EXPECT_TRUE(shut.error);
    t.app().remove(*t.path("CliffGate"));
    t.step();
    routes().rebuild();
    host::Route open = routes().findNow({84, 0.8f, 0}, {70.5f, 1, 0});
    ASSERT_FALSE(open.error) << open.message;
    EXPECT_LT(host::distance(open.waypoints.back().xy(), {70.5f, 1}), 0.75f);
}

// The chasers of the pass find a route from where they stand to where they meet the player:
// the trail's two on the flat, the onryo along the scaffold, the crowd to the sword charm.
TEST_F(Level2Map, EveryChaserHasARouteToWhereItMeetsThePlayer) {
    struct Meeting {
        const char* who;
        Vec2 from, to;  // middles
    };
    const Meeting meetings[] = {
        {"the trail's kappa", {25, 0.79f}, {16, 1}},   {"the trail's tanuki", {28, 0.72f}, {21.5f, 1}},
        {"the gong's onryo", {74, 14.88f}, {71.5f, 15}}, {"the crowd's kappa", {83, 0.79f}, {78.5f, 1}},
        {"the crowd's tanuki", {84.5f, 0.72f}, {78.5f, 1}}, {"the crowd's shinobi", {86, 0.85f}, {78.5f, 1}},
        {"the crowd's oni", {87.5f, 0.94f}, {78.5f, 1}},
    };
    for (const Meeting& m : meetings) {
        host::Route r = routes().findNow({m.from.x, m.from.y, 0}, {m.to.x, m.to.y, 0});
        ASSERT_FALSE(r.error) << m.who << ": " << r.message;
        ASSERT_FALSE(r.waypoints.empty()) << m.who;
        EXPECT_LT(host::distance(r.waypoints.back().xy(), m.to), 0.75f) << m.who;
    }
}

// The first lantern: a player standing behind the first snow wall is out of its sight, yet a
// shuriken (thrown from 0.65 over the player's middle) clears the wall to it; a player
// dropping off the cliff is in its sight, which is what the wall is for.
TEST_F(Level2Map, TheSnowWallHidesThePlayerFromTheFirstLanternButNotItsShots) {
    const Vec2 lantern{49.75f, 1.82f};
    EXPECT_TRUE(blocked(lantern, {42.6f, 1.0f})) << "seen behind the wall";
    EXPECT_FALSE(blocked({42.6f, 1.65f}, {lantern.x, lantern.y - 0.2f})) << "the wall stops the player's shots";
    EXPECT_FALSE(blocked(lantern, {40.5f, 5})) << "the lantern never sees the player drop off the cliff";
}

// The tunnel is timed from trench to trench: down in either trench the player is out of both
// lanterns' sight (and their bolts fly over), while up on the floor between them it is in
// sight of both; and from the first trench a shuriken reaches each lantern.
TEST_F(Level2Map, TheTrenchesHideThePlayerFromTheTunnelLanterns) {
    for (float trench : kTrenches) {
        EXPECT_NEAR(groundUnder(trench, 0.4f), -0.5f, 1e-3) << "no trench at " << trench;
        EXPECT_NEAR(headroom(trench, -0.5f), 3.5f, 1e-3) << "the tunnel's roof is not 3 over the floor";
    }
    for (Vec2 lantern : kTunnelLanterns) {
        SCOPED_TRACE(lantern.y);
        for (float trench : kTrenches) EXPECT_TRUE(blocked(lantern, {trench, 0})) << "seen in the trench at " << trench;
        for (float between : {106.5f, 110.5f, 114.5f}) EXPECT_FALSE(blocked(lantern, {between, 1})) << "x = " << between;
        EXPECT_FALSE(blocked({kTrenches[0], 0.65f}, {lantern.x, lantern.y - 0.2f})) << "no shot from the trench";
    }
}

// The hidden room: open from the floor in front of the knoll, drawn over with rock in front,
// and holding a chest and pouches.
TEST_F(Level2Map, TheHiddenRoomIsOpenBehindTheRockDrawnInFrontOfIt) {
    auto* front = t.path("Map/Front")->get<host::TileLayerRenderer>();
    ASSERT_TRUE(front);
    for (float x = 94.25f; x < 99; x += 0.5f) {
        EXPECT_TRUE(physics().overlapPoint({x, 1.25f}, levelOnly()).empty()) << "the room is closed at x = " << x;
        // Cells are half a unit from the map's corner at (-7, -4); rows count down from the top.
        const int column = static_cast<int>((x + 7) / 0.5f), row = static_cast<int>((24 - 1.25f) / 0.5f);
        EXPECT_NE(front->cell(column, row).tile, 0u) << "the room shows at x = " << x;
    }
    EXPECT_NEAR(headroom(94.5f, 0.5f), 1.5f, 1e-3) << "the way in is not three tiles high";
    int pouches = 0, chests = 0;
    t.app().forEachObject([&](host::Object& o) {
        Vec2 p = o.transform().position().xy();
        if (!(p.x > 94 && p.x < 99 && p.y < 2.5f)) return;
        if (o.tag() == "Collect_Coin") ++pouches;
        if (o.tag() == "Collect_Chest") ++chests;
    });
    EXPECT_EQ(pouches, 3);
    EXPECT_EQ(chests, 1);
}

// Every place on the route a player can stand is open air of one region of the chasers' route
// grid once the gate is open, so no chaser is ever shut in a pocket out of the player's reach
// (or shot); while the gate stands, everything beyond it is a region of its own.
TEST_F(Level2Map, EveryPlaceToStandLiesInOneRegionOnceTheGateIsOpen) {
    struct Place {
        const char* name;
        Vec2 feet;
    };
    const Place before[] = {
        {"the start", kPlayerStart},       {"the trail", {16, 0.5f}},         {"by the first drum", {29, 0.5f}},
        {"the shelf", {35, 6.5f}},         {"the cache's ledge", {26.75f, 12}}, {"the cliff's top", {39, 6.5f}},
        {"behind the snow", {44.75f, 0.5f}}, {"the pedestal", {49.75f, 1.5f}},  {"the boulder", {58.25f, 2}},
        {"by the second drum", {70, 0.5f}}, {"the scaffold", {72.5f, 14.5f}},
    };
    const Place beyond[] = {
        {"the hollow", {80, 0.5f}},       {"the crowd's floor", {88, 0.5f}}, {"the step", {92, 1.5f}},
        {"the hidden room", {97, 0.5f}},  {"the knoll", {97, 3}},            {"the tunnel's mouth", {104, 0.5f}},
        {"between the trenches", {110.5f, 0.5f}}, {"the terrace", {122, 1}},
    };
    // (The tunnel's trenches are a tile narrower than a chaser needs; no chaser comes into
    // the tunnel, and one that fell in would be routed from the air over it.)
    auto regionAt = [&](Vec2 feet) {
        const host::WalkGrid& g = routes().grid();
        return g.region(g.cellAt({feet.x, feet.y + 0.75f}));
    };
    const int start = regionAt(kPlayerStart);
    ASSERT_NE(start, 0) << "the start is not open to routes";
    for (const Place& p : before) EXPECT_EQ(regionAt(p.feet), start) << p.name;
    const int shut = regionAt(beyond[0].feet);
    EXPECT_NE(shut, start) << "the closed gate lets routes through";
    for (const Place& p : beyond) EXPECT_EQ(regionAt(p.feet), shut) << p.name << ", gate closed";

    t.app().remove(*t.path("CliffGate"));
    t.step();
    routes().rebuild();
    const int open = regionAt(kPlayerStart);
    for (const Place& p : before) EXPECT_EQ(regionAt(p.feet), open) << p.name;
    for (const Place& p : beyond) EXPECT_EQ(regionAt(p.feet), open) << p.name << ", gate open";
}
