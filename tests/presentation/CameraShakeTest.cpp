/*
 * Checks that CameraShake moves a camera around its rest position while the static shakeDuration
 * lasts, and puts it back afterwards. The first step lets the component record the rest position,
 * so tests set a duration or move the camera only after it. Queued random points make the shaking
 * exact.
 */
#include <gtest/gtest.h>

#include "presentation/CameraShake.h"
#include "support/TestApp.h"

using presentation::CameraShake;
using testing_support::TestApp;

namespace {

TestApp::Options opts() {
    TestApp::Options o;
    o.gameAssets = false;
    o.frameTime = 1.0f / 60;
    return o;
}

// The camera is a child of the rig, so the shake works on its local position.
const char* kCamera = R"({"objects": [
  {"name": "Rig", "children": [{"name": "Cam", "position": [0, 0, -10], "components": [{"type": "CameraShake"}]}]}
]})";

}  // namespace

TEST(CameraShake, AHitShakesForAboutThreeFramesThenRests) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(kCamera));
    t.step();
    host::Object* cam = t.path("Rig/Cam");
    EXPECT_EQ(cam->get<CameraShake>()->originalPos, host::Vec3(0, 0, -10));
    CameraShake::shakeDuration = 0.05f;
    // One point is used per shaking frame: 0.05 s at 60 frames a second is three frames.
    t.random().pushPoint({1, 0, 0});
    t.random().pushPoint({0, -1, 0});
    t.random().pushPoint({0, 0, 0.5f});
    t.step();
    // The offset is the random point x 0.7, added to the rest position each time and not to the
    // last shaken one, so offsets do not build up.
    EXPECT_EQ(cam->transform().localPosition(), host::Vec3(0.7f, 0, -10));
    t.step();
    EXPECT_EQ(cam->transform().localPosition(), host::Vec3(0, -0.7f, -10));
    t.step();
    EXPECT_EQ(cam->transform().localPosition(), host::Vec3(0, 0, -9.65f));
    t.step();  // 0.05 s used up: back to rest
    EXPECT_EQ(cam->transform().localPosition(), host::Vec3(0, 0, -10));
    EXPECT_EQ(CameraShake::shakeDuration, 0.0f);
}

TEST(CameraShake, AtRestTheLocalPositionIsHeldEvenIfSomethingMovedIt) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(kCamera));
    t.step();
    t.path("Rig/Cam")->transform().setLocalPosition({5, 5, 5});
    CameraShake::shakeDuration = -2;  // a negative time counts as over
    t.step();
    EXPECT_EQ(t.path("Rig/Cam")->transform().localPosition(), host::Vec3(0, 0, -10));
    EXPECT_EQ(CameraShake::shakeDuration, 0.0f);
}

TEST(CameraShake, TheRestPositionIsTakenAgainWhenReEnabled) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(kCamera));
    t.step();
    host::Object* cam = t.path("Rig/Cam");
    cam->setActive(false);
    // Moved while inactive; without a fresh rest position on enabling, the next frame would put it
    // back at (0, 0, -10).
    cam->transform().setLocalPosition({1, 1, -10});
    cam->setActive(true);
    t.step();
    EXPECT_EQ(cam->transform().localPosition(), host::Vec3(1, 1, -10));
}

TEST(CameraShake, TheSharedTimeRunsDownOncePerShakerAndSurvivesSceneLoads) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "A", "components": [{"type": "CameraShake"}]}, {"name": "B", "components": [{"type": "CameraShake"}]}
    ]})"));
    t.step();
    CameraShake::shakeDuration = 1;
    t.step();
    // Both shakers subtract the frame time from the one shared value, so a frame costs 2/60 and
    // leaves about 0.967.
    EXPECT_NEAR(CameraShake::shakeDuration, 1 - 2.0f / 60, 1e-5);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": []})", "Empty"));
    EXPECT_NEAR(CameraShake::shakeDuration, 1 - 2.0f / 60, 1e-5);
}
