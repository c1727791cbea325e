#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/data/DataCheck.h"
#include "host/draw/TileLayerRenderer.h"
#include "host/maps/Maps.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/Physics.h"
#include "host/physics/Shape.h"
#include "host/routes/Routes.h"
#include "support/MapsTestSupport.h"
#include "support/TestApp.h"

using host::Vec2;
using testing_support::TestApp;

namespace {

// The village as the map lays it out, in world units: the start's ground top is y = 0, the
// left wall's inside x = -2.5 (far enough behind the start that the first view shows the
// village, not the wall) and the right wall's x = 118.5 (as far past the flag); the hidden ceiling's underside is 12.
constexpr float kLeftWall = -2.5f;
constexpr float kWidth = 118.5f;
constexpr float kCeiling = 12;
constexpr Vec2 kPlayerStart{3, 0};
// What the player's jumps lift the feet by (tests/play/TestingRoomPlayTest.cpp): a jump about
// 1.85, the double jump about 4.4 with the second press at the top of the first.
constexpr float kJump = 1.85f, kDoubleJump = 4.4f;

struct Span {
    float from, to;
    bool contains(float x) const { return x >= from && x <= to; }
};
constexpr Span kTunnel{35, 40};
constexpr float kBeamUnderside = 0.75f;
constexpr Span kWalkway{64, 70};
constexpr float kWalkwayTop = 2.5f;
constexpr Span kCacheLedge{70.5f, 72.5f};
// A room hollowed into the left wall behind the start, as high as a standing player with half
// a unit to spare; the wall's face is drawn over it.
constexpr Span kHiddenRoom{kLeftWall - 2.5f, kLeftWall};
constexpr float kHiddenRoomHeight = 1.5f;
constexpr float kCacheLedgeTop = 5.5f;

// The route's ground, left to right: each part's top, what it is, and what it takes to climb
// to it from the part before: nothing (walked down or slid through), a jump or the double jump.
enum class Climb { None, Jump, DoubleJump };
struct Part {
    float x, top;
    const char* what;
    Climb climb;
};
const Part kRoute[] = {
    {3, 0, "the start", Climb::None},
    {10, 1, "the low terrace", Climb::Jump},
    {16, 0, "back down", Climb::None},
    {21, 3, "the high terrace", Climb::DoubleJump},
    {25.5f, -1.5f, "the paddy's bed (a fall; the route jumps over it)", Climb::None},
    {29.5f, 1.5f, "the far bank", Climb::DoubleJump},
    {33, 0, "before the spur", Climb::None},
    {37.5f, 0, "the tunnel's floor", Climb::None},
    {48, 0, "the kappa's field", Climb::None},
    {62, 1.5f, "the terrace under the walkway's end", Climb::Jump},
    {67, kWalkwayTop, "the walkway", Climb::Jump},
    {76, 0, "down off the walkway", Climb::None},
    {80, 1.5f, "the gunner's platform", Climb::Jump},
    {95, 0, "the yard", Climb::None},
    {105.75f, 1, "the far gunner's steps", Climb::Jump},
    {113, 0, "the run-out to the flag", Climb::None},
};

TestApp::Options options() {
    TestApp::Options o;
    o.services = true;
    return o;
}

class SampleMap : public ::testing::Test {
protected:
    SampleMap() : t(options()) {}
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText(R"({"map": "maps/sample.tmj", "objects": []})")) << testing_support::errorText(t);
    }
    host::Physics& physics() { return *t.app().service<host::Physics>(); }
    int layer(const char* name) { return t.app().layers().indexOf(name); }
    std::uint32_t pickups() { return 1u << layer("Pickup"); }
    // The top of what a body falling at x from just under `from` lands on (rays pass pickups).
    float topAt(float x, float from = kCeiling - 0.1f) {
        auto hit = physics().raycast({x, from}, {0, -1}, 30, pickups());
        return hit ? hit->point.y : -100;
    }
    // How far the underside of what hangs over (x, y) is above y.
    float roomOver(float x, float y) {
        auto hit = physics().raycast({x, y + 0.01f}, {0, 1}, 30, pickups());
        return hit ? hit->point.y - y : 100;
    }

    TestApp t;
};

}  // namespace

// The map's tile set must cut the sheet the build draws exactly where the art tool put each
// frame, or the village shows slivers of the neighbouring tiles; a frame added to the sheet
// that the tile set's grid does not reach shows up here too.
TEST_F(SampleMap, ItsTileSetCutsTheVillageSheetWhereEachTileIs) {
    const std::vector<std::string> frames = testing_support::sheetFrames("sample");
    ASSERT_GT(frames.size(), 50u);
    EXPECT_EQ(testing_support::tileSetCutProblems(t, "maps/sample.tmj", "sample", frames), std::vector<std::string>{});
}

TEST_F(SampleMap, ItsLayersAreSolidOrDecorationAsTheyShouldBe) {
    EXPECT_TRUE(t.errors().empty()) << testing_support::errorText(t);
    struct Solid {
        const char* path;
        bool drawn;
    };
    // The ground and the tunnel's beam in full view; the ceiling over the sky unseen.
    for (Solid s : {Solid{"Map/Ground", true}, Solid{"Map/Beam", true}, Solid{"Map/Bounds", false}}) {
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
    // The sky, the mountains and the hills, the houses and trees behind every figure; the
    // grass, the paddy's water and the cache's blossom over them. None of them collides.
    const std::vector<testing_support::SceneryLayer> scenery = {
        {"Map/Back/Sky", "Background"}, {"Map/Back/Far", "Background"}, {"Map/Back/Hills", "Background"},
        {"Map/Back/Decor", "Background"}, {"Map/Front", "Foreground"}};
    EXPECT_EQ(testing_support::sceneryLayerProblems(t, scenery), std::vector<std::string>{});
    host::Object* start = t.path("Map/Things/PlayerStart");
    ASSERT_TRUE(start);
    EXPECT_NEAR(start->transform().position().x, kPlayerStart.x, 1e-4);
    EXPECT_NEAR(start->transform().position().y, kPlayerStart.y, 1e-4);
    EXPECT_TRUE(t.path("Map/Things/CameraStart"));
}

// Walls from the floor to the ceiling at both ends and the ceiling from wall to wall, so
// nothing thrown about the village can leave it: bodies flung hard every way from the route's
// ground, the paddy and mid-air all come down inside.
TEST_F(SampleMap, NothingThrownAboutTheVillageCanLeaveIt) {
    for (float y = -1.45f; y < kCeiling; y += 0.25f) {
        const float leftWall = y > 0 && y < kHiddenRoomHeight ? kHiddenRoom.from : kLeftWall;
        EXPECT_FALSE(physics().overlapPoint({leftWall - 0.05f, y}).empty()) << "no left wall at y = " << y;
        EXPECT_FALSE(physics().overlapPoint({kWidth + 0.05f, y}).empty()) << "no right wall at y = " << y;
    }
    for (float x = kLeftWall - 1.4f; x < kWidth + 1.5f; x += 0.25f)
        EXPECT_FALSE(physics().overlapPoint({x, kCeiling + 0.05f}).empty()) << "no ceiling at x = " << x;

    std::vector<host::Object*> thrown = testing_support::throwBodiesFrom(
        t, {{1, 0.5f}, {25.5f, -1}, {48, 0.5f}, {67, 3}, {100, 6}, {kWidth - 1, 0.5f}});
    t.stepSeconds(3);
    for (host::Object* o : thrown) {
        Vec2 at = o->transform().position().xy();
        const bool inTheRoom = kHiddenRoom.contains(at.x) && at.y > 0 && at.y < kHiddenRoomHeight;
        EXPECT_TRUE((at.x > kLeftWall && at.x < kWidth && at.y > -1.5f && at.y < kCeiling) || inTheRoom)
            << o->name() << " at " << at.x << ", " << at.y;
    }
}

// The route's ground is where the plan puts it, and each climb is one the player has been
// taught by then: the low terrace and the steps a jump, the high terrace (the double jump's
// first lesson) more than a jump and within the double jump, with room over each part for
// the jump it asks for. Out of the paddy the far bank is the double jump again, never a dead end.
TEST_F(SampleMap, EachClimbOnTheRouteIsOneThePlayerHasBeenTaught) {
    float before = 0;
    for (const Part& p : kRoute) {
        SCOPED_TRACE(p.what);
        // Looking down from just under a standing player's head (in the tunnel, the beam's):
        // what hangs higher over each part is the room checked below.
        const float from = kTunnel.contains(p.x) ? kBeamUnderside - 0.05f : p.top + 0.9f;
        const float top = topAt(p.x, from);
        EXPECT_NEAR(top, p.top, 1e-3) << "x = " << p.x;
        const float climb = top - before;
        switch (p.climb) {
        case Climb::None: EXPECT_LE(climb, 0.01f); break;
        case Climb::Jump:
            EXPECT_GT(climb, 0.4f);
            EXPECT_LT(climb, kJump - 0.3f) << "a jump falls short";
            EXPECT_GE(roomOver(p.x, top), 2.5f) << "no room to jump up to here";
            break;
        case Climb::DoubleJump:
            EXPECT_GT(climb, kJump + 0.5f) << "a jump alone takes it";
            EXPECT_LT(climb, kDoubleJump - 1) << "the double jump falls short";
            EXPECT_GE(roomOver(p.x, top), 5) << "no room to jump up to here";
            break;
        }
        before = top;
    }
}

// Where the player can walk under something (the walkway's planks, the cache's ledge), there
// is room to stand with a tile to spare: at exactly a standing player's height the player
// would stick under the empty part of the tile.
TEST_F(SampleMap, UnderThePlanksAStandingPlayerNeverSticks) {
    for (float x = kWalkway.from + 0.1f; x < kCacheLedge.to; x += 0.25f) {
        const float floor = topAt(x, 1.9f);
        const float room = roomOver(x, floor);
        EXPECT_GE(room, 1.5f) << "x = " << x;
    }
    // The terrace under the walkway's near end is high enough that nobody stands under the
    // planks there: the walkway's end is a wall to jump up, not a lintel to stick under.
    const float terrace = topAt(kWalkway.from - 0.1f);
    EXPECT_NEAR(terrace, 1.5f, 1e-3);
    EXPECT_GT(roomOver(kWalkway.from - 0.1f, terrace), 5);
    EXPECT_LT(kWalkwayTop - 0.5f - terrace, 1) << "a standing player fits under the planks' end";
    EXPECT_NEAR(topAt(67), kWalkwayTop, 1e-3);
    EXPECT_NEAR(topAt(71.5f), kCacheLedgeTop, 1e-3);
}

// The tunnel through the rock spur: its beam is 0.75 over the floor from end to end, low
// enough that only a sliding player gets through, and the spur reaches the ceiling, so no
// jump goes over it.
TEST_F(SampleMap, TheSpurIsPassedBySlidingThroughItsTunnel) {
    for (float x = kTunnel.from + 0.05f; x < kTunnel.to; x += 0.1f) {
        EXPECT_NEAR(topAt(x, 0.5f), 0, 1e-3) << "x = " << x;
        EXPECT_NEAR(roomOver(x, 0), kBeamUnderside, 1e-3) << "x = " << x;
        for (float y = kBeamUnderside + 0.05f; y < kCeiling + 0.5f; y += 0.5f)
            EXPECT_FALSE(physics().overlapPoint({x, y}).empty()) << "a way over the spur at " << x << ", " << y;
    }
    // A sliding player's head sensor (from a sliding head's height to a standing one's)
    // touches the beam all along the tunnel, so the player stays low to its far end.
    for (float x = kTunnel.from + 0.2f; x < kTunnel.to - 0.2f; x += 0.25f) {
        std::vector<host::Object*> overHead = physics().overlapBox({x, 0.78f}, {0.3f, 0.56f});
        EXPECT_NE(std::find(overHead.begin(), overHead.end(), t.path("Map/Beam")), overHead.end()) << "x = " << x;
    }
    for (float x : {kTunnel.from - 0.3f, kTunnel.to + 0.3f}) EXPECT_GT(roomOver(x, 0), 3) << "x = " << x;
}

// The pouches lie along the route, each where a player going by takes it standing or with
// one jump, and most of them in the line that leads from the kappa's field up onto the
// walkway; the one cache sits on its ledge over the walkway's end, out of a jump's reach from
// the planks and within the double jump's.
TEST_F(SampleMap, ThePouchesLeadUpTheWalkwayAndTheCacheTakesTheDoubleJump) {
    auto lift = [&](host::Object& p) {
        host::Bounds b = p.get<host::BoxShape>()->bounds();
        auto down = physics().raycast({b.center().x, b.min.y}, {0, -1}, 20, pickups());
        EXPECT_TRUE(down) << p.name();
        return down ? b.min.y - (down->point.y + 1) : 100.0f;
    };
    std::vector<host::Object*> pouches = t.app().findAllWithTag("Collect_Coin");
    EXPECT_GE(pouches.size(), 12u);
    int line = 0;
    for (host::Object* p : pouches) {
        Vec2 at = p->transform().position().xy();
        EXPECT_TRUE(at.x > 0 && at.x < kWidth) << at.x;
        EXPECT_LT(lift(*p), kJump - 0.3f) << "a pouch out of a jump's reach at " << at.x << ", " << at.y;
        line += at.x > 55 && at.x < kWalkway.to;
    }
    EXPECT_GE(line, 10) << "the line up to the walkway";

    std::vector<host::Object*> caches = t.app().findAllWithTag("Collect_Coin1");
    ASSERT_EQ(caches.size(), 1u);
    host::Bounds cache = caches[0]->get<host::BoxShape>()->bounds();
    EXPECT_NEAR(lift(*caches[0]) + 1, 0.08f, 0.1f) << "it rests on its ledge";
    const float fromThePlanks = cache.min.y - (kWalkwayTop + 1);
    EXPECT_GT(fromThePlanks, kJump) << "a jump from the walkway takes it";
    EXPECT_LT(fromThePlanks, kDoubleJump - 0.5f) << "even the double jump misses it";
    EXPECT_TRUE(kCacheLedge.contains(cache.center().x));
}

// The secret behind the start: walking left into the wall's face, the player finds a room
// with a chest in it. The face is drawn over the whole room, in front of everything, so
// nothing shows from outside; the room's floor is the start's, so no jump is needed.
TEST_F(SampleMap, AChestWaitsInARoomHiddenInTheWallBehindTheStart) {
    for (float x = kHiddenRoom.from + 0.05f; x < kHiddenRoom.to; x += 0.1f) {
        EXPECT_NEAR(topAt(x, 0.5f), 0, 1e-3) << "x = " << x;
        EXPECT_NEAR(roomOver(x, 0), kHiddenRoomHeight, 1e-3) << "x = " << x;
    }
    auto way = physics().raycast({kPlayerStart.x, 0.5f}, {-1, 0}, 10, pickups());
    ASSERT_TRUE(way);
    EXPECT_NEAR(way->point.x, kHiddenRoom.from, 1e-3) << "the way in is blocked";

    auto* face = t.component<host::TileLayerRenderer>("Map/Front");
    ASSERT_TRUE(face);
    const Vec2 corner = t.path("Map/Front")->transform().position().xy();
    const Vec2 cell = face->cellSize();
    for (float x = kHiddenRoom.from + 0.25f; x < kHiddenRoom.to; x += 0.5f)
        for (float y = 0.25f; y < kHiddenRoomHeight; y += 0.5f) {
            const int column = static_cast<int>((x - corner.x) / cell.x);
            const int row = face->rows() - 1 - static_cast<int>((y - corner.y) / cell.y);
            EXPECT_NE(face->cell(column, row).tile, 0u) << "the room shows at " << x << ", " << y;
        }

    host::Object* chest = t.app().find("HiddenChest");
    ASSERT_TRUE(chest);
    t.stepSeconds(1);
    Vec2 at = chest->transform().position().xy();
    EXPECT_TRUE(kHiddenRoom.contains(at.x)) << at.x;
    EXPECT_LT(at.y, 0.5f) << "it lies on the room's floor";
}

// The flag stands on the ground at the end of the route, past every climb, with its trigger
// reaching from the ground up, so a player running or jumping in takes it.
TEST_F(SampleMap, TheFinishFlagStandsAtTheEndOfTheRoute) {
    host::Object* flag = t.app().find("Finish");
    ASSERT_TRUE(flag);
    Vec2 at = flag->transform().position().xy();
    EXPECT_GT(at.x, kRoute[std::size(kRoute) - 2].x + 3);
    EXPECT_LT(at.x, kWidth - 1.5f);
    EXPECT_NEAR(at.y, topAt(at.x), 1e-3);
    auto* trigger = flag->get<host::BoxShape>();
    ASSERT_TRUE(trigger);
    EXPECT_TRUE(trigger->trigger());
    EXPECT_NEAR(trigger->bounds().min.y, 0, 0.01f);
}

// Where the chasers wait, each finds a route on the grid to where the player stands to meet
// it: the field out of the tunnel and the yard past the gunner's platform.
TEST_F(SampleMap, RoutesRunFromEachAmbushToWhereThePlayerMeetsIt) {
    host::Routes& routes = *t.app().service<host::Routes>();
    struct Case {
        Vec2 from, to;
        const char* what;
    };
    const Case cases[] = {{{55, 0.29f}, {42, 0.5f}, "the field's kappa to the tunnel's mouth"},
                          {{98, 0.29f}, {83.5f, 0.5f}, "the yard's kappa to the foot of the gunner's platform"},
                          {{101, 0.22f}, {92.5f, 0.5f}, "the yard's tanuki to the middle of the yard"},
                          {{98, 0.29f}, {110, 0.5f}, "the yard's kappa on to the run-out"}};
    for (const Case& c : cases) {
        host::Route r = routes.findNow({c.from.x, c.from.y, 0}, {c.to.x, c.to.y, 0});
        ASSERT_FALSE(r.error) << c.what << ": " << r.message;
        ASSERT_FALSE(r.waypoints.empty()) << c.what;
        EXPECT_LT(host::distance(r.waypoints.back().xy(), c.to), 0.8f) << c.what;
    }
}

namespace {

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

// What the routes promise the chasers must also do on their legs: the village's walking kappa
// and the tanuki come up to a player waiting where the level meets them, in either direction
// across the yard, within the time a player gives them.
TEST(SampleMapChasers, WalkUpToThePlayerWhereTheyMeetIt) {
    struct Case {
        const char* templ;
        const char* name;
        Vec2 from, player;
        float seconds;
    };
    const Case cases[] = {{"sample_kappa", "Kappa", {55, 0.29f}, {42, 0}, 10},
                          {"sample_kappa", "Kappa", {98, 0.29f}, {83.5f, 0}, 10},
                          {"sample_kappa", "Kappa", {84, 0.29f}, {99, 0}, 12},
                          {"enemy_tanuki", "Tanuki", {101, 0.22f}, {92.5f, 0}, 6}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.templ) + " from " + std::to_string(k.from.x));
        TestApp t(options());
        char scene[1024];
        std::snprintf(scene, sizeof scene, R"({"map": "maps/sample.tmj", "objects": [
            {"name": "Player_Obj", "tag": "Player", "layer": "Player", "position": [%g, %g],
             "components": [{"type": "Body", "BodyType": "static"}, {"type": "BoxShape", "Size": [0.4, 1]}]},
            {"template": "%s", "position": [%g, %g]}]})",
                      k.player.x, k.player.y + 0.5f, k.templ, k.from.x, k.from.y);
        ASSERT_TRUE(t.loadSceneText(scene)) << testing_support::errorText(t);
        host::Object* enemy = t.app().find(k.name);
        ASSERT_TRUE(enemy);
        const host::Bounds player{{k.player.x - 0.2f, k.player.y}, {k.player.x + 0.2f, k.player.y + 1}};
        int frame = 0;
        const int most = static_cast<int>(60 * k.seconds);
        for (; frame < most && !touching(*enemy, player); ++frame) t.step();
        Vec2 at = enemy->transform().position().xy();
        EXPECT_LT(frame, most) << "still at " << at.x << ", " << at.y;
    }
}

TEST_F(SampleMap, TheDataCheckFindsNothingWrongWithTheVillage) {
    for (const std::string& problem : host::checkAllData(t.app()))
        for (const char* mine : {"maps/sample.tmj", "maps/sample.tsj", "SampleScene", "sample_"})
            EXPECT_EQ(problem.find(mine), std::string::npos) << problem;
}
