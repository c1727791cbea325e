// The game's own player on the corner of a ledge: whatever little of the body is over the
// ledge, the player either stands (its feet count the ledge, both jumps come back) or slides
// off and falls; it never comes to rest in the air, held up by the corner with no jumps left.
#include <gtest/gtest.h>

#include <string>

#include "player/FeetDetect.h"
#include "player/PlayerController.h"
#include "support/TestApp.h"

using testing_support::TestApp;

namespace {

// A ledge whose top is at y 0 and whose right edge is at x 0, over a floor far below.
std::string ledgeScene(float playerX) {
    return R"({"objects": [
      {"name": "Ledge", "tag": "Obstacle", "position": [-2, -0.5], "components": [{"type": "BoxShape", "Size": [4, 1]}]},
      {"name": "Floor", "tag": "Obstacle", "position": [0, -6.5], "components": [{"type": "BoxShape", "Size": [20, 1]}]},
      {"template": "player", "position": [)" +
           std::to_string(playerX) + R"(, 0.52]}
    ]})";
}

}  // namespace

class OnALedgeCorner : public testing::TestWithParam<float> {};

TEST_P(OnALedgeCorner, ThePlayerStandsOrFallsNeverHangs) {
    TestApp::Options o;
    o.services = true;
    o.frameTime = 1.0f / 60;
    TestApp t(o);
    // The body is 0.4 units wide: its centre at 0.2 - overlap puts `overlap` of it over the
    // ledge's corner.
    const float overlap = GetParam();
    ASSERT_TRUE(t.loadSceneText(ledgeScene(0.2f - overlap))) << testing::PrintToString(t.errors());
    t.stepSeconds(1.5f);
    host::Object* p = t.app().find("Player_Obj");
    ASSERT_TRUE(p);
    const float feet = p->transform().position().y - 0.5f;
    const bool onTheLedge = feet > -0.1f;
    if (onTheLedge) {
        EXPECT_TRUE(player::FeetDetect::CanShift) << "held up by the corner, feet " << feet << ", x "
                                                  << p->transform().position().x;
        EXPECT_EQ(p->get<player::PlayerController>()->CanJump, 2);
    } else {
        EXPECT_LT(feet, -5.5f) << "it fell, and all the way to the floor";
    }
}

// From a hair's breadth over the corner to well over it; the old feet were 0.32 wide, so
// anything under 0.04 hung in the air.
INSTANTIATE_TEST_SUITE_P(Overlaps, OnALedgeCorner, testing::Values(0.002f, 0.008f, 0.015f, 0.025f, 0.035f, 0.06f, 0.2f),
                         [](const testing::TestParamInfo<float>& i) {
                             return "Overlap" + std::to_string(static_cast<int>(i.param * 1000)) + "thousandths";
                         });

// And the feet are no wider than the body: a player pressed against a wall in the air does
// not count the wall as ground, slides down it and has no jumps back until the floor.
TEST(AgainstAWall, ThePlayerPressingIntoItInTheAirDoesNotStandOnIt) {
    TestApp::Options o;
    o.services = true;
    o.frameTime = 1.0f / 60;
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Wall", "tag": "Obstacle", "position": [0.5, 0], "components": [{"type": "BoxShape", "Size": [1, 20]}]},
      {"name": "Floor", "tag": "Obstacle", "position": [0, -10.5], "components": [{"type": "BoxShape", "Size": [20, 1]}]},
      {"template": "player", "position": [-0.3, 0]}
    ]})")) << testing::PrintToString(t.errors());
    t.input().keyDown("d");
    host::Object* p = t.app().find("Player_Obj");
    ASSERT_TRUE(p);
    for (int frame = 0; frame < 40; ++frame) {
        t.step();
        ASSERT_FALSE(player::FeetDetect::CanShift) << "frame " << frame << ", y " << p->transform().position().y;
    }
    EXPECT_LT(p->transform().position().y, -1) << "it slid down the wall";
}
