#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "host/core/Behaviour.h"
#include "host/data/DataCheck.h"
#include "host/draw/Picture.h"
#include "host/draw/TileLayerRenderer.h"
#include "host/maps/Maps.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/Physics.h"
#include "enemies/Boost.h"
#include "enemies/Target.h"
#include "support/DrawTestKit.h"
#include "support/MapsTestSupport.h"
#include "support/TestApp.h"

using host::Vec2;
using testing_support::TestApp;

namespace {

// The room as the map lays it out, in world units: the floor's top at the start is y = 0 and
// the start floor's stretch x = 0; the room's scene places the player and camera by these.
// The left wall stands 3.5 units behind the start, so the camera's first view is all room.
constexpr float kLeftWall = -3.5f;
constexpr float kInsideWidth = 95;  // the pen's far wall, 3 units past its last enemy
constexpr float kCeiling = 11;
constexpr Vec2 kPlayerStart{2, 0};
struct Span {
    float from, to;
    bool contains(float x) const { return x >= from && x <= to; }
};
constexpr Span kStage{6, 10};
constexpr float kStageTop = 1;
constexpr Span kTunnel{18.5f, 22.5f};
constexpr Span kOpenFloor{22.5f, 41};
// The far end: the drum hall (up to the pen's gate), tall for the launch drum, then the pen.
constexpr Span kDrumHall{41, 57};
constexpr float kDrumHallCeiling = 20;
constexpr Span kCharmPit{43, 45};
constexpr float kCharmPitBottom = -1.5f;
constexpr Span kDivider{57, 57.5f};
constexpr float kDoorwayTop = 1.5f;
constexpr Span kPen{57.5f, kInsideWidth};
constexpr Span kPenGap{61.5f, 62.5f};
constexpr Span kGunnerPedestal{79.5f, 81};
constexpr Span kLanternPedestal{89, 90.5f};
constexpr float kPenGapBottom = -0.5f;
constexpr Span kDais{67, 71};
constexpr float kDaisTop = 0.5f;
constexpr Span kHighLedge{51, 57};
constexpr float kHighLedgeTop = 14;
constexpr float kLaunchPadX = 47.5f;

// The floor's top along the room, left to right.
float floorAt(float x) {
    if (kStage.contains(x)) return kStageTop;
    if (kCharmPit.contains(x)) return kCharmPitBottom;
    if (kPenGap.contains(x)) return kPenGapBottom;
    if (kDais.contains(x)) return kDaisTop;
    if (kGunnerPedestal.contains(x)) return 1;
    if (kLanternPedestal.contains(x)) return 1.5f;
    return 0;
}
// The underside of what is overhead: the ceiling, or the lintel over the pen's doorway.
float ceilingAt(float x) {
    if (kDivider.contains(x)) return kDoorwayTop;
    return kDrumHall.contains(x) ? kDrumHallCeiling : kCeiling;
}

// The dojo sheet's frames in the order the art tool packs them, which is the tile set's order.
const char* const kDojoTiles[] = {"floor_top", "floor", "wall", "wall_back", "wall_back_rail", "pillar",
                                  "ledge_left", "ledge_middle", "ledge_right", "beam_left", "beam", "beam_right",
                                  "lantern_0", "lantern_1", "rack_left", "rack_right", "banner_top",
                                  "banner_bottom", "shoji_top", "shoji_bottom"};

// Keeps its body running sideways at a set speed, the way the player's run does.
class Runner : public host::Behaviour {
public:
    static void describe(host::Fields<Runner>&) {}
    float speed = 0;
    void fixedUpdate() override {
        if (auto* b = object().get<host::Body>()) b->setVelocity({speed, b->velocity().y});
    }
};

class TestingRoom : public ::testing::Test {
protected:
    TestingRoom() : t(options()) {}
    static TestApp::Options options() {
        TestApp::Options o;
        o.frameTime = 0.02f;
        o.services = true;
        return o;
    }
    void SetUp() override {
        ASSERT_TRUE(t.loadSceneText(R"({"map": "maps/testing.tmj", "objects": []})"))
            << testing_support::errorText(t);
    }

    host::Physics& physics() { return *t.app().service<host::Physics>(); }
    int layer(const char* name) { return t.app().layers().indexOf(name); }

    // The world boxes of a solid layer's shapes.
    std::vector<host::Bounds> boxesOf(const char* path) {
        std::vector<host::Bounds> out;
        if (host::Object* o = t.path(path))
            for (auto* s : o->getAll<host::BoxShape>()) out.push_back(s->bounds());
        return out;
    }

    // A player-sized box (0.4 wide; 1 tall standing, 0.5 sliding) with its feet at `feet`.
    host::Object& makeBody(const char* name, Vec2 feet, float height) {
        host::Object& o = t.app().createObject(name);
        o.setLayer(layer("Player"));
        o.transform().setPosition({feet.x, feet.y + height / 2, 0});
        auto& body = o.add<host::Body>();
        body.setFixedRotation(true);
        body.setMass(2);
        auto& box = o.add<host::BoxShape>();
        box.setSize({0.4f, height});
        host::PhysicsMaterial slippery;
        slippery.friction = 0;
        box.setMaterial(slippery);
        return o;
    }

    TestApp t;
};

float bottomOf(host::Object& o) { return o.get<host::BoxShape>()->bounds().min.y; }

}  // namespace

// The map's tile set must cut the dojo sheet the build draws exactly where the art tool put
// each frame, or the room shows slivers of the neighbouring tiles.
TEST_F(TestingRoom, ItsTileSetCutsTheDojoSheetWhereEachTileIs) {
    std::vector<std::string> frames(std::begin(kDojoTiles), std::end(kDojoTiles));
    EXPECT_EQ(testing_support::tileSetCutProblems(t, "maps/testing.tmj", "dojo", frames), std::vector<std::string>{});
}

TEST_F(TestingRoom, ItsLayersAreSolidOrDecorationAsTheyShouldBe) {
    EXPECT_TRUE(t.errors().empty()) << testing_support::errorText(t);
    for (const char* solid : {"Map/Ground", "Map/Beam"}) {
        host::Object* o = t.path(solid);
        ASSERT_TRUE(o) << solid;
        EXPECT_EQ(o->tag(), "Obstacle") << solid;
        EXPECT_EQ(o->layer(), layer("Default")) << solid;
        EXPECT_FALSE(o->getAll<host::BoxShape>().empty()) << solid;
    }
    // Greedy merging keeps the level to a handful of boxes.
    EXPECT_LT(boxesOf("Map/Ground").size(), 30u);

    // The back wall is drawn behind every sprite, the front decoration over them; neither collides.
    const std::vector<testing_support::SceneryLayer> scenery = {
        {"Map/Back/Wall", "Background"}, {"Map/Back/Decor", "Background"}, {"Map/Front", "Foreground"}};
    EXPECT_EQ(testing_support::sceneryLayerProblems(t, scenery), std::vector<std::string>{});

    host::Object* start = t.path("Map/Things/PlayerStart");
    ASSERT_TRUE(start);
    EXPECT_NEAR(start->transform().position().x, kPlayerStart.x, 1e-4);
    EXPECT_NEAR(start->transform().position().y, kPlayerStart.y, 1e-4);
    EXPECT_TRUE(t.path("Map/Things/CameraStart"));
}

// Every column of the floor from wall to wall is covered, with its top at y = 0 (on the stage
// at its top), and the walls and ceiling close the room.
TEST_F(TestingRoom, GroundCoversTheFloorFromWallToWall) {
    std::vector<host::Bounds> boxes = boxesOf("Map/Ground");
    auto boxAt = [&](Vec2 p) -> const host::Bounds* {
        for (const auto& b : boxes)
            if (b.contains(p)) return &b;
        return nullptr;
    };
    for (float x = kLeftWall + 0.05f; x < kInsideWidth; x += 0.1f) {
        const float floor = floorAt(x);
        const host::Bounds* under = boxAt({x, std::min(floor, 0.0f) - 0.05f});
        ASSERT_TRUE(under) << "no floor at x = " << x;
        EXPECT_NEAR(under->max.y, floor, 1e-4) << "x = " << x;
        EXPECT_FALSE(boxAt({x, floor + 0.05f})) << "x = " << x;
        EXPECT_TRUE(boxAt({x, ceilingAt(x) + 0.05f})) << "no ceiling at x = " << x;
        if (!kTunnel.contains(x)) {  // the tunnel's divider reaches the ceiling
            EXPECT_FALSE(boxAt({x, ceilingAt(x) - 0.05f})) << "the ceiling is low at x = " << x;
        }
    }
    for (float y = 0.05f; y < kCeiling; y += 0.25f) {
        EXPECT_TRUE(boxAt({kLeftWall - 0.05f, y})) << "no left wall at y = " << y;
        EXPECT_TRUE(boxAt({kInsideWidth + 0.05f, y})) << "no right wall at y = " << y;
        EXPECT_FALSE(boxAt({kLeftWall + 0.05f, y}) || boxAt({kInsideWidth - 0.05f, y}))
            << "a wall reaches in at y = " << y;
    }
}

TEST_F(TestingRoom, ABodyDroppedAtPlayerStartLandsOnTheFloor) {
    host::Object& body = makeBody("Dropped", {kPlayerStart.x, kPlayerStart.y + 1}, 1);
    t.stepSeconds(1.5f);
    // Boxes rest a polygon skin above what they stand on.
    EXPECT_NEAR(bottomOf(body), 0, 0.03f);
    EXPECT_NEAR(body.transform().position().x, kPlayerStart.x, 1e-3);
    EXPECT_NEAR(body.get<host::Body>()->velocity().y, 0, 0.05f);
}

// The climb: each platform's top a jump above the last (3 tiles from the stage, then 5 and 5
// with the double jump), with room under the ceiling for a jump from the highest, and the
// room under each platform is either clear for a standing player or not there at all.
TEST_F(TestingRoom, ThePlatformsClimbInStepsOfThreeThenFiveTiles) {
    struct Step {
        float x, top;
    };
    const Step climb[] = {{8, kStageTop}, {12, kStageTop + 1.5f}, {14.5f, kStageTop + 4}, {17.25f, kStageTop + 6.5f}};
    const std::uint32_t enemies = 1u << layer("Enemy");
    for (const Step& s : climb) {
        auto down = physics().raycast({s.x, s.top + 0.4f}, {0, -1}, 0.5f, enemies);
        ASSERT_TRUE(down) << "x = " << s.x;
        EXPECT_NEAR(down->point.y, s.top, 1e-3) << "x = " << s.x;
        auto up = physics().raycast({s.x, s.top + 0.01f}, {0, 1}, 20, enemies);
        ASSERT_TRUE(up) << "x = " << s.x;
        EXPECT_GE(up->point.y, s.top + 3) << "no room to jump at x = " << s.x;
        // Under a platform, a standing player fits with room to spare, or it stands on the floor.
        auto below = physics().raycast({s.x, s.top - 0.6f}, {0, -1}, 20, enemies);
        if (below && below->distance > 0) {
            EXPECT_GE(s.top - 0.5f - below->point.y, 1.4f) << "x = " << s.x;
        }
    }
}

// The tunnel's underside is 0.75 above the floor from end to end, and the divider above it
// reaches the ceiling: the only way on is to slide.
TEST_F(TestingRoom, TheTunnelIsLowEnoughToSlideUnderAndNoHigher) {
    const std::uint32_t enemies = 1u << layer("Enemy");
    for (float x = kTunnel.from + 0.05f; x < kTunnel.to; x += 0.1f) {
        auto up = physics().raycast({x, 0.01f}, {0, 1}, 5, enemies);
        ASSERT_TRUE(up) << "x = " << x;
        EXPECT_NEAR(up->point.y, 0.75f, 1e-3) << "x = " << x;
        auto down = physics().raycast({x, 0.5f}, {0, -1}, 1, enemies);
        ASSERT_TRUE(down) << "x = " << x;
        EXPECT_NEAR(down->point.y, 0, 1e-3) << "x = " << x;
        for (float y = 0.8f; y < kCeiling; y += 0.5f)
            EXPECT_FALSE(physics().overlapPoint({x, y}).empty()) << "a way over the tunnel at " << x << ", " << y;
        // A sliding player's head sensor (from a sliding head's height to a standing one's)
        // touches the beam alone, so it leaves no obstacle before the tunnel ends.
        std::vector<host::Object*> overHead = physics().overlapBox({x, 0.78f}, {0.3f, 0.56f});
        ASSERT_EQ(overHead.size(), 1u) << "x = " << x;
        EXPECT_EQ(overHead[0], t.path("Map/Beam")) << "x = " << x;
    }
    // Just outside its ends the room is open to the ceiling.
    for (float x : {kTunnel.from - 0.05f, kTunnel.to + 0.05f}) {
        auto up = physics().raycast({x, 0.01f}, {0, 1}, 20, enemies);
        ASSERT_TRUE(up);
        EXPECT_GT(up->point.y, 1.5f) << "x = " << x;
    }
}

TEST_F(TestingRoom, AStandingPlayerStopsAtTheTunnelAndASlidingOnePassesThrough) {
    struct Case {
        const char* name;
        float height, speed;
        bool passes;
    };
    const Case cases[] = {{"Standing", 1.0f, 5, false}, {"Sliding", 0.5f, 10, true}};
    std::vector<host::Object*> bodies;
    for (const Case& c : cases) {
        host::Object& o = makeBody(c.name, {kTunnel.from - 2, 0.02f}, c.height);
        o.add<Runner>().speed = c.speed;
        bodies.push_back(&o);
    }
    t.stepSeconds(2);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        float x = bodies[i]->transform().position().x;
        if (cases[i].passes) {
            EXPECT_GT(x, kTunnel.to + 0.2f) << cases[i].name;
            EXPECT_NEAR(bottomOf(*bodies[i]), 0, 0.03f) << cases[i].name;
        } else {
            EXPECT_LT(x, kTunnel.from - 0.19f) << cases[i].name;
            EXPECT_GT(x, kTunnel.from - 0.3f) << cases[i].name;
        }
    }
}

// A target's object is the middle of its 0.875-tall body (the game aims at positions).
constexpr float kTargetCentre = 0.4375f;

TEST_F(TestingRoom, ThreePracticeTargetsStandStillOnTheOpenFloor) {
    t.stepSeconds(2);
    std::vector<host::Object*> targets = t.app().findAllWithTag("Enemy");
    ASSERT_EQ(targets.size(), 3u);
    std::vector<float> xs;
    for (host::Object* target : targets) {
        host::Vec3 at = target->transform().position();
        SCOPED_TRACE(target->name());
        EXPECT_EQ(target->layer(), layer("Enemy"));
        EXPECT_TRUE(kOpenFloor.contains(at.x)) << at.x;
        EXPECT_NEAR(at.y, kTargetCentre, 0.03f);  // standing on the floor
        EXPECT_NEAR(target->transform().rotation(), 0, 1e-3);
        auto* body = target->get<host::Body>();
        ASSERT_TRUE(body);
        EXPECT_EQ(body->type(), host::BodyType::Dynamic);
        EXPECT_LT(body->velocity().length(), 0.01f);
        xs.push_back(at.x);
    }
    std::sort(xs.begin(), xs.end());
    EXPECT_GE(xs[1] - xs[0], 2);
    EXPECT_GE(xs[2] - xs[1], 2);
}

// A shot's knock-back pushes a target a little way; it stays on its feet and comes to rest.
// The impulses run from the knock alone to a heavy projectile fired from across the room.
TEST_F(TestingRoom, AHitTargetSlidesBackALittleAndStandsAgain) {
    struct Case {
        Vec2 impulse;
        float least, most;
    };
    const Case cases[] = {{{5, -2}, 0.05f, 0.6f}, {{25, -5}, 0.3f, 2.0f}, {{-25, 8}, 0.3f, 2.5f}};
    t.stepSeconds(0.5f);
    std::vector<host::Object*> targets = t.app().findAllWithTag("Enemy");
    ASSERT_EQ(targets.size(), std::size(cases));
    std::vector<host::Vec3> before;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        before.push_back(targets[i]->transform().position());
        targets[i]->get<host::Body>()->impulse(cases[i].impulse);
    }
    t.stepSeconds(2.5f);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        SCOPED_TRACE(targets[i]->name());
        const Case& c = cases[i];
        host::Vec3 after = targets[i]->transform().position();
        float moved = std::abs(after.x - before[i].x);
        EXPECT_GE(moved, c.least);
        EXPECT_LE(moved, c.most);
        EXPECT_EQ(after.x > before[i].x, c.impulse.x > 0);
        EXPECT_NEAR(after.y, kTargetCentre, 0.03f);
        EXPECT_NEAR(targets[i]->transform().rotation(), 0, 1e-3);
        EXPECT_LT(targets[i]->get<host::Body>()->velocity().length(), 0.01f);
    }
}

// The drum in the hall flings the player (mass 2, gravity x4) up at 75 / 2 = 37.5 units/s:
// about 17.9 units. The hall is tall enough for that flight, and the high ledge is out of
// reach of any jump from the floor (a double jump lifts the feet about 4 units).
TEST_F(TestingRoom, TheDrumHallHasRoomForTheLaunchAndALedgeOnlyTheDrumReaches) {
    host::Object* pad = t.path("LaunchPad");
    ASSERT_TRUE(pad);
    EXPECT_TRUE(pad->get<enemies::Boost>());
    Vec2 at = pad->transform().position().xy();
    EXPECT_NEAR(at.x, kLaunchPadX, 1e-4);
    EXPECT_NEAR(at.y, 0, 1e-4);  // on the floor
    auto* trigger = pad->get<host::BoxShape>();
    ASSERT_TRUE(trigger);
    EXPECT_TRUE(trigger->trigger());
    EXPECT_NEAR(trigger->bounds().min.y, 0, 0.01f) << "a running player must walk into it";

    // Rays pass enemies and the gong (a pickup-layer switch on the ledge).
    const std::uint32_t enemies = (1u << layer("Enemy")) | (1u << layer("Pickup"));
    const float apexOfTheHead = 0.5f + 37.5f * 37.5f / (2 * 9.81f * 4) + 0.5f;
    for (float x : {kLaunchPadX - 0.2f, kLaunchPadX, kLaunchPadX + 0.2f}) {
        auto up = physics().raycast({x, 0.5f}, {0, 1}, 30, enemies);
        ASSERT_TRUE(up) << "x = " << x;
        EXPECT_NEAR(up->point.y, kDrumHallCeiling, 1e-3) << "x = " << x;
        EXPECT_GT(up->point.y, apexOfTheHead) << "the launch hits the ceiling at x = " << x;
    }
    for (float x = kHighLedge.from + 0.1f; x < kHighLedge.to; x += 0.4f) {
        auto down = physics().raycast({x, kHighLedgeTop + 0.4f}, {0, -1}, 0.5f, enemies);
        ASSERT_TRUE(down) << "x = " << x;
        EXPECT_NEAR(down->point.y, kHighLedgeTop, 1e-3) << "x = " << x;
        auto up = physics().raycast({x, kHighLedgeTop + 0.01f}, {0, 1}, 20, enemies);
        ASSERT_TRUE(up) << "x = " << x;
        EXPECT_GE(up->point.y, kHighLedgeTop + 3) << "no room to stand at x = " << x;
        auto below = physics().raycast({x, kHighLedgeTop - 0.6f}, {0, -1}, 20, enemies);
        ASSERT_TRUE(below);
        EXPECT_GT(kHighLedgeTop - below->point.y, 4 + 1) << "a jump reaches the ledge at x = " << x;
    }
    // Nothing over the pad's side of the hall but the ceiling: the flight is clear.
    for (float y = 1; y < kDrumHallCeiling; y += 0.5f)
        EXPECT_TRUE(physics().overlapBox({kLaunchPadX + 1, y}, {2.4f, 0.4f}).empty()) << "y = " << y;
}

// The pen lies behind a divider that reaches the hall's ceiling; its one way in is the
// doorway under it, which the gate fills until the gong on the high ledge is struck.
TEST_F(TestingRoom, TheGateAloneClosesThePenAndTheGongOnTheLedgeOpensIt) {
    host::Object* gate = t.path("PenGate");
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->tag(), "Obstacle") << "routes must go round the closed gate";
    auto* box = gate->get<host::BoxShape>();
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->trigger());
    host::Bounds b = box->bounds();
    EXPECT_NEAR(b.min.x, kDivider.from, 1e-3);
    EXPECT_NEAR(b.max.x, kDivider.to, 1e-3);
    EXPECT_NEAR(b.min.y, 0, 1e-3);
    EXPECT_NEAR(b.max.y, kDoorwayTop, 1e-3);
    for (float y = kDoorwayTop + 0.05f; y < kDrumHallCeiling; y += 0.25f) {
        std::vector<host::Object*> here = physics().overlapPoint({57.25f, y});
        EXPECT_NE(std::find(here.begin(), here.end(), t.path("Map/Ground")), here.end()) << "a way over at y = " << y;
    }
    // Without the gate the doorway is open from the hall's floor to the pen's.
    gate->setActive(false);
    t.step();
    auto through = physics().raycast({kDrumHall.to - 1, 0.5f}, {1, 0}, 3, 1u << layer("Enemy"));
    EXPECT_FALSE(through) << "something blocks the doorway at x = " << through->point.x;

    host::Object* gong = t.path("Gong");
    ASSERT_TRUE(gong);
    auto* target = gong->get<enemies::Target>();
    ASSERT_TRUE(target);
    EXPECT_EQ(target->Lock.get(), gate);
    Vec2 g = gong->transform().position().xy();
    EXPECT_TRUE(kHighLedge.contains(g.x)) << g.x;
    EXPECT_GT(gong->get<host::BoxShape>()->bounds().min.y, kHighLedgeTop);
    EXPECT_LT(gong->get<host::BoxShape>()->bounds().min.y, kHighLedgeTop + 0.5f) << "a walking player must strike it";
}

// The jittering charm stays in its pit however it is pushed about.
TEST_F(TestingRoom, TheCharmJittersInsideItsPit) {
    host::Object* charm = t.path("Charm");
    ASSERT_TRUE(charm);
    float lowest = 0, highest = kCharmPitBottom;
    for (int frame = 0; frame < 50 * 20; ++frame) {
        t.step();
        Vec2 at = charm->transform().position().xy();
        ASSERT_TRUE(kCharmPit.contains(at.x)) << "frame " << frame << ": x " << at.x;
        ASSERT_LT(at.y, 0) << "frame " << frame << ": out of the pit";
        lowest = std::min(lowest, at.y);
        highest = std::max(highest, at.y);
    }
    EXPECT_GT(highest - lowest, 0.1f) << "it does not move";
}

TEST_F(TestingRoom, TheDataCheckFindsNothingWrongWithTheRoom) {
    for (const std::string& problem : host::checkAllData(t.app()))
        for (const char* mine : {"maps/testing.tmj", "maps/dojo.tsj", "RoomPreview", "practice_target"})
            EXPECT_EQ(problem.find(mine), std::string::npos) << problem;
}
