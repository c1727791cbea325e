/*
 * Checks how CameraFollow moves a rig towards a rest point behind and above its target. In each
 * physics step the rig covers a fraction of the remaining gap, the step length x 5 and at most 1,
 * so the tests choose the step length to see either a gradual approach or an immediate arrival.
 */
#include <gtest/gtest.h>

#include "presentation/CameraFollow.h"
#include "support/TestApp.h"

using presentation::CameraFollow;
using testing_support::TestApp;

namespace {

const char* kRig = R"({"objects": [
  {"name": "Player", "position": [10, 3]},
  {"name": "Rig", "components": [{"type": "CameraFollow", "target": "Player"}]}
]})";

// Frame and physics step are equal, so one t.step() is one physics step and positions can be
// worked out by hand.
TestApp::Options opts(float step) {
    TestApp::Options o;
    o.gameAssets = false;
    o.frameTime = step;
    o.physicsStep = step;
    return o;
}

void expectNear(host::Vec3 a, host::Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
    EXPECT_NEAR(a.z, b.z, 1e-4);
}

}  // namespace

TEST(CameraFollow, ClosesATenthOfTheGapEachDefaultStep) {
    TestApp t(opts(0.02f));
    ASSERT_TRUE(t.loadSceneText(kRig));
    t.step();  // the rig starts, then one physics step
    // Rest point for an unrotated target at (10, 3, 0): (10, 4, -8); factor 0.02 x 5 = 0.1.
    expectNear(t.path("Rig")->transform().position(), {1, 0.4f, -0.8f});
    t.step();
    // A tenth of what is left, not of the whole way: 1 + 0.1 x (10 - 1) = 1.9.
    expectNear(t.path("Rig")->transform().position(), {1.9f, 0.76f, -1.52f});
    t.step(400);
    expectNear(t.path("Rig")->transform().position(), {10, 4, -8});
}

TEST(CameraFollow, ALongStepLandsExactlyOnTheRestPointNeverPast) {
    TestApp t(opts(0.5f));  // factor 2.5, clamped to 1
    ASSERT_TRUE(t.loadSceneText(kRig));
    t.step();
    expectNear(t.path("Rig")->transform().position(), {10, 4, -8});
}

TEST(CameraFollow, TheOffsetTurnsWithTheTargetButTheRigNeverTilts) {
    // With the factor clamped to 1 a single step reaches the rest point, so only the turned offset
    // matters.
    TestApp t(opts(0.5f));
    ASSERT_TRUE(t.loadSceneText(kRig));
    t.path("Player")->transform().setRotation(90);
    t.path("Rig")->transform().setRotation(30);
    t.step();
    // (0, 1, -8) turned a quarter turn: (-1, 0, -8).
    expectNear(t.path("Rig")->transform().position(), {9, 3, -8});
    // The rig began at 30 degrees, so zero shows that its rotation is reset, not merely left
    // alone.
    EXPECT_EQ(t.path("Rig")->transform().rotation(), 0);
}

TEST(CameraFollow, WithoutATargetTheRigStays) {
    TestApp t(opts(0.02f));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Rig", "position": [1, 2],
      "components": [{"type": "CameraFollow"}]}]})"));
    t.step(5);
    expectNear(t.path("Rig")->transform().position(), {1, 2, 0});
}
