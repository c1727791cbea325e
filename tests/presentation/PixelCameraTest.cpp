#include <gtest/gtest.h>

#include "host/draw/Camera.h"
#include "presentation/PixelCamera.h"
#include "presentation/SnapToPixel.h"
#include "support/TestApp.h"

using presentation::PixelCamera;
using presentation::SnapToPixel;

TEST(PixelCamera, FrameSetupForScreens) {
    struct Case {
        int w, h;
        int scale, renderWidth, actualWidth, actualHeight;
        host::Rect viewport;
    };
    const Case cases[] = {
        {1920, 1080, 6, 320, 1920, 1080, {0, 0, 1, 1}},
        {1280, 720, 4, 320, 1280, 720, {0, 0, 1, 1}},
        {1000, 500, 2, 500, 1000, 360, {0, 0.14f, 1, 0.72f}},
        {1600, 1000, 5, 320, 1600, 900, {0, 0.05f, 1, 0.9f}},
        {2400, 1080, 6, 400, 2400, 1080, {0, 0, 1, 1}},
        {1001, 540, 3, 333, 999, 540, {0.000999f, 0, 0.998002f, 1}},
        // Shorter than the art: never a scale of 0, the picture is cropped top and bottom.
        {320, 100, 1, 320, 320, 180, {0, -0.4f, 1, 1.8f}},
    };
    for (const Case& c : cases) {
        PixelCamera::Setup s;
        ASSERT_TRUE(PixelCamera::setupFor(c.w, c.h, 180, 32, s));
        EXPECT_EQ(s.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_EQ(s.renderHeight, 180);
        EXPECT_EQ(s.renderWidth, c.renderWidth) << c.w << "x" << c.h;
        EXPECT_EQ(s.actualWidth, c.actualWidth) << c.w << "x" << c.h;
        EXPECT_EQ(s.actualHeight, c.actualHeight) << c.w << "x" << c.h;
        EXPECT_NEAR(s.viewport.x, c.viewport.x, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(s.viewport.y, c.viewport.y, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(s.viewport.width, c.viewport.width, 1e-5) << c.w << "x" << c.h;
        EXPECT_NEAR(s.viewport.height, c.viewport.height, 1e-5) << c.w << "x" << c.h;
        EXPECT_FLOAT_EQ(s.orthographicSize, 2.8125f);
    }
    PixelCamera::Setup none;
    EXPECT_FALSE(PixelCamera::setupFor(0, 0, 180, 32, none));
    EXPECT_FALSE(PixelCamera::setupFor(1280, 720, 0, 32, none));
}

TEST(PixelCamera, SnapsTowardsZero) {
    struct Case {
        float x, expect;
    };
    for (Case c : {Case{1.05f, 1.03125f}, Case{-1.05f, -1.03125f}, Case{2.0f, 2.0f}, Case{0.01f, 0.0f}, Case{-0.01f, 0.0f}})
        EXPECT_FLOAT_EQ(SnapToPixel::snap(c.x, 0.03125f), c.expect) << c.x;
}

TEST(PixelCamera, DrivesTheCameraAndTheSnapMovesItInWholeArtPixels) {
    testing_support::TestApp::Options o;
    o.services = true;
    testing_support::TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Rig", "position": [1.05, -1.05, -10], "components": [{"type": "SnapToPixel"}], "children": [
        {"name": "Cam", "components": [{"type": "Camera", "Main": true}, {"type": "PixelCamera"}]}]}
    ]})"));
    t.step(2);
    auto* cam = t.path("Rig/Cam")->get<host::Camera>();
    auto* pc = t.path("Rig/Cam")->get<PixelCamera>();
    // The headless screen is 1280 x 720.
    EXPECT_EQ(pc->renderWidth, 320);
    EXPECT_EQ(pc->actualHeight, 720);
    EXPECT_FLOAT_EQ(cam->orthographicSize(), 2.8125f);
    host::Vec3 p = t.path("Rig/Cam")->transform().position();
    EXPECT_FLOAT_EQ(p.x, 1.03125f);
    EXPECT_FLOAT_EQ(p.y, -1.03125f);
    EXPECT_FLOAT_EQ(p.z, -10);
}
