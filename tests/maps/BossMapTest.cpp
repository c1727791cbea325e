#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/draw/TileLayerRenderer.h"
#include "host/physics/BoxShape.h"
#include "host/physics/Physics.h"
#include "host/routes/Routes.h"
#include "support/MapsTestSupport.h"
#include "support/TestApp.h"

using host::Vec2;
using testing_support::TestApp;

namespace {

// The boss arena as its map lays it out, in world units. The floor's top is y = 0 from the
// left wall (inside at x = -2.5, far enough behind the start that the first view shows no
// wall) to the right one (x = 116.5, as far past the flag), an unseen lid closes the top at 14.5.
// The encounter's controller works in these coordinates: it sets the boss down at (88.86, 0),
// drops its spears from 7 over the player and starts its waves 83.2 left of the player.
constexpr float kLeftWall = -2.5f;
constexpr float kInsideWidth = 116.5f;
constexpr float kLid = 14.5f;
constexpr Vec2 kBossPost{88.86f, 0};
constexpr float kSkyAttackHeight = 7;
// The tunnel into the crater, its portcullis's line and the door's trigger beyond it.
struct Span {
    float from, to;
};
constexpr Span kTunnel{62, 70};
constexpr Span kDoorLine{68, 68.5f};
constexpr float kTunnelRoof = 3;
constexpr Span kArena{70, 106};
constexpr Span kExitTunnel{106, kInsideWidth};
// Where the player starts, and the cache on the high altar stone of the approach.
constexpr Vec2 kPlayerStart{2, 0};
constexpr Vec2 kCache{36.25f, 5.35f};
// The altar stones (one tile thick, top given): two on the approach, two in the crater.
struct Stone {
    Span span;
    float top;
};
constexpr Stone kStones[] = {{{28.5f, 32.5f}, 2.5f}, {{35, 37.5f}, 5}, {{77, 80}, 2.5f}, {{97.5f, 100.5f}, 2.5f}};

class BossMap : public testing::Test {
protected:
    BossMap() : t(options()) {}
    static TestApp::Options options() {
        TestApp::Options o;
        o.frameTime = 0.02f;
        o.services = true;
        return o;
    }
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText(R"({"map": "maps/boss.tmj", "objects": []})")) << testing_support::errorText(t);
    }

    host::Physics& physics() { return *t.app().service<host::Physics>(); }
    int layer(const char* name) { return t.app().layers().indexOf(name); }
    std::uint32_t levelOnly() {
        std::uint32_t pass = 0;
        for (const char* n : {"Player", "Enemy", "Boss", "Pickup", "Bullet", "EnemyShot", "Ignore Raycast"})
            pass |= 1u << layer(n);
        return pass;
    }
    float groundUnder(float x, float y) {
        auto down = physics().raycast({x, y}, {0, -1}, 40, levelOnly());
        return down ? down->point.y : -100;
    }
    float roofOver(float x, float y) {
        auto up = physics().raycast({x, y}, {0, 1}, 40, levelOnly());
        return up ? up->point.y : 100;
    }
    bool solidAt(Vec2 p) { return !physics().overlapPoint(p, levelOnly()).empty(); }

    TestApp t;
};

}  // namespace

TEST_F(BossMap, ItsTileSetCutsTheArenaSheetWhereEachTileIs) {
    EXPECT_EQ(testing_support::tileSetCutProblems(t, "maps/boss.tmj", "boss_arena",
                                                  testing_support::sheetFrames("boss_arena")),
              std::vector<std::string>{});
}

TEST_F(BossMap, ItsLayersAreSolidGroundTheUnseenLidOrScenery) {
    EXPECT_TRUE(t.errors().empty()) << testing_support::errorText(t);
    for (const char* solid : {"Map/Ground", "Map/Lid"}) {
        host::Object* o = t.path(solid);
        ASSERT_TRUE(o) << solid;
        EXPECT_EQ(o->tag(), "Obstacle") << solid;
        EXPECT_FALSE(o->getAll<host::BoxShape>().empty()) << solid;
    }
    auto* lid = t.path("Map/Lid")->get<host::TileLayerRenderer>();
    EXPECT_TRUE(!lid || !lid->enabled());
    EXPECT_EQ(testing_support::sceneryLayerProblems(
                  t, {{"Map/Back/Sky", "Background"}, {"Map/Back/Decor", "Background"}, {"Map/Front", "Foreground"}}),
              std::vector<std::string>{});
    host::Object* start = t.path("Map/Things/PlayerStart");
    ASSERT_TRUE(start);
    EXPECT_NEAR(groundUnder(kPlayerStart.x, 1), kPlayerStart.y, 1e-3);
}

// Walls from the floor to the lid at both ends, the lid across and a floor under every column:
// nothing the fight throws about gets out of the map.
TEST_F(BossMap, WallsTheLidAndTheFloorCloseTheMap) {
    for (float y = 0.05f; y < kLid; y += 0.25f) {
        EXPECT_TRUE(solidAt({kLeftWall - 0.05f, y})) << "no left wall at y = " << y;
        EXPECT_TRUE(solidAt({kInsideWidth + 0.05f, y})) << "no right wall at y = " << y;
    }
    for (float x = kLeftWall + 0.05f; x < kInsideWidth; x += 0.1f) {
        EXPECT_TRUE(solidAt({x, kLid + 0.05f})) << "no lid at x = " << x;
        EXPECT_TRUE(solidAt({x, -0.05f})) << "no floor at x = " << x;
        // Over the tunnels the crater's rock reaches the lid; elsewhere there is sky up to it.
        const bool tunnel = (x > kTunnel.from && x < kTunnel.to) || (x > kExitTunnel.from && x < kExitTunnel.to);
        if (tunnel) continue;
        EXPECT_FALSE(solidAt({x, kLid - 0.05f})) << "the lid hangs low at x = " << x;
        EXPECT_GE(groundUnder(x, kLid - 0.1f), -1e-3) << "a pit at x = " << x;
    }
}

// The crater is built around the controller's numbers: the boss's post is on its floor, and
// over the fight there is sky up to beyond the spears' height, but for the altar stones.
TEST_F(BossMap, TheBossPostIsOnTheArenaFloorWithOpenSkyAboveTheFight) {
    EXPECT_NEAR(groundUnder(kBossPost.x, 1), kBossPost.y, 1e-3);
    EXPECT_FALSE(solidAt({kBossPost.x, kBossPost.y + 0.05f}));
    for (float x = kArena.from + 0.1f; x < kArena.to; x += 0.25f) {
        EXPECT_NEAR(groundUnder(x, 0.4f), 0, 1e-3) << "the floor is not flat at x = " << x;
        bool underStone = false;
        for (const Stone& s : kStones)
            if (x > s.span.from && x < s.span.to) {
                underStone = true;
                EXPECT_NEAR(roofOver(x, 0.1f), s.top - 0.5f, 1e-3) << "x = " << x;
                EXPECT_GT(roofOver(x, s.top + 0.1f), kSkyAttackHeight + 0.5f) << "x = " << x;
            }
        if (!underStone) {
            EXPECT_GT(roofOver(x, 0.1f), kSkyAttackHeight + 0.5f) << "no headroom at x = " << x;
        }
    }
}

// The approach's altar stones, the cache on the higher one, and the way under them: a standing
// player (1 tall) walks under every stone, and each stone is a tile thick with sky over it.
TEST_F(BossMap, TheAltarStonesHoldTheCacheAndLeaveRoomBelowAndAbove) {
    for (const Stone& s : kStones) {
        const float middle = (s.span.from + s.span.to) / 2;
        EXPECT_NEAR(groundUnder(middle, s.top + 0.3f), s.top, 1e-3) << "stone at " << middle;
        EXPECT_GE(roofOver(middle, 0.1f) - groundUnder(middle, 0.4f), 1.5f) << "stone at " << middle;
        EXPECT_FALSE(solidAt({s.span.from - 0.1f, s.top - 0.25f})) << "the stone at " << middle << " is no ledge";
        EXPECT_FALSE(solidAt({s.span.to + 0.1f, s.top - 0.25f})) << "the stone at " << middle << " is no ledge";
    }
    host::Object* cache = t.path("Cache");
    ASSERT_TRUE(cache);
    EXPECT_EQ(cache->tag(), "Collect_Coin1");
    EXPECT_NEAR(cache->transform().position().x, kCache.x, 1e-3);
    EXPECT_NEAR(groundUnder(kCache.x, kCache.y), 5, 1e-3) << "the cache lies on the higher stone";
}

// The tunnel into the crater is one opening from the floor to its roof, so the door's trigger
// and the portcullis that fill it cannot be passed round; the exit tunnel likewise for the
// barrier.
TEST_F(BossMap, TheTunnelsAreOpeningsTheDoorAndTheBarrierFill) {
    for (Span tunnel : {kTunnel, kExitTunnel})
        for (float x = tunnel.from + 0.1f; x < tunnel.to; x += 0.25f) {
            EXPECT_NEAR(groundUnder(x, 1), 0, 1e-3) << "x = " << x;
            EXPECT_NEAR(roofOver(x, 0.1f), kTunnelRoof, 1e-3) << "x = " << x;
        }
    // Nothing else stands in the portcullis's line: the door alone closes it.
    EXPECT_FALSE(solidAt({(kDoorLine.from + kDoorLine.to) / 2, 1.5f}));
}

// A chaser finds the whole way from the start to the arena and from the arena to the exit
// while nothing closes them, and the route into the crater runs through the tunnel.
TEST_F(BossMap, RoutesRunFromTheStartThroughTheTunnelToTheExit) {
    auto* routes = t.app().service<host::Routes>();
    ASSERT_TRUE(routes);
    t.step(2);
    host::Route in = routes->findNow({kPlayerStart.x, 0.75f, 0}, {kBossPost.x, 0.75f, 0});
    ASSERT_FALSE(in.error) << in.message;
    // Where the route crosses the portcullis's line, it is under the tunnel's roof.
    const float doorX = (kDoorLine.from + kDoorLine.to) / 2;
    int crossings = 0;
    for (std::size_t i = 1; i < in.waypoints.size(); ++i) {
        const host::Vec3 a = in.waypoints[i - 1], b = in.waypoints[i];
        if ((a.x - doorX) * (b.x - doorX) > 0 || a.x == b.x) continue;
        ++crossings;
        EXPECT_LT(a.y + (b.y - a.y) * (doorX - a.x) / (b.x - a.x), kTunnelRoof);
    }
    EXPECT_EQ(crossings, 1);
    host::Route out = routes->findNow({kBossPost.x, 0.75f, 0}, {111, 0.75f, 0});
    EXPECT_FALSE(out.error) << out.message;
}
