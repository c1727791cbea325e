#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "host/draw/Camera.h"
#include "presentation/PixelCamera.h"
#include "presentation/SnapToPixel.h"
#include "support/DrawTestKit.h"
#include "support/TestApp.h"

using host::ScreenImage;
using presentation::PixelCamera;
using presentation::SnapToPixel;
using testing_support::rgb;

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

namespace {

// Six art pixels of six colours at the camera's own art scale: each must come out as one
// block of its own, so a block too large or too small, or one smeared into its
// neighbours, shows.
const char* kMarkSheet = R"(pixels-per-unit 8
palette
r #ff0000
g #00ff00
b #0000ff
y #ffff00
c #00ffff
m #ff00ff

frame mark
rgb
ycm
)";

const unsigned kMark[2][3] = {{0xff0000, 0x00ff00, 0x0000ff}, {0xffff00, 0x00ffff, 0xff00ff}};

}  // namespace

TEST(PixelCamera, EveryArtPixelComesOutAsOneCrispBlockOfTheScale) {
    struct Case {
        int w, h;
        int scale;
        host::PixelRect shown;  // where the camera's picture lands, pixels from the top left
    };
    // 16 art pixels tall, enlarged by the largest whole number the screen's height holds;
    // what is left over stays black above and below.
    const Case cases[] = {
        {64, 64, 4, {0, 0, 64, 64}},
        {60, 40, 2, {0, 4, 60, 32}},
        {90, 50, 3, {0, 1, 90, 48}},
    };
    testing_support::ArtFolder art({std::pair<std::string, std::string>("t", kMarkSheet)});
    ASSERT_TRUE(art.errors().empty()) << testing::PrintToString(art.errors());
    const ScreenImage::Pixel background = rgb(0x404040), bars = rgb(0x000000);
    auto check = [&](const Case& c) {
        testing_support::TestApp t(testing_support::drawingApp(&art, c.w, c.h));
        // The mark sits three tenths of an art pixel right of and above the art grid: drawn
        // straight at the screen's resolution its edges would fall inside blocks.
        ASSERT_TRUE(t.loadSceneText(R"({"objects": [
          {"name": "Cam", "position": [0, 0, -10], "components": [
            {"type": "Camera", "Main": true, "BackgroundColor": "#404040"},
            {"type": "PixelCamera", "referenceHeight": 16, "pixelsPerUnit": 8}]},
          {"name": "Mark", "position": [0.225, 0.1625], "components": [{"type": "SpriteRenderer", "Picture": "t/mark"}]}
        ]})")) << testing_support::errorText(t);
        t.step(2);
        ScreenImage img = testing_support::screenOf(t);
        ASSERT_EQ(img.width, c.w);
        ASSERT_EQ(img.height, c.h);
        const host::PixelRect& r = c.shown;
        const int s = c.scale;

        // Every pixel is the colour of its block's top-left pixel, or black outside.
        int outOfPlace = 0;
        std::string first;
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                bool inside = x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height;
                ScreenImage::Pixel want = inside ? img.at(r.x + (x - r.x) / s * s, r.y + (y - r.y) / s * s) : bars;
                if (img.at(x, y) == want) continue;
                if (outOfPlace++ == 0)
                    first = "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
                            testing::PrintToString(img.at(x, y)) + (inside ? ", its block " : ", the bars ") +
                            testing::PrintToString(want);
            }
        EXPECT_EQ(outOfPlace, 0) << first;

        // Read one pixel a block: the picture at the art's resolution.
        int left = r.width, top = r.height, right = -1, bottom = -1;
        for (int by = 0; by < r.height / s; ++by)
            for (int bx = 0; bx < r.width / s; ++bx)
                if (!(img.at(r.x + bx * s, r.y + by * s) == background)) {
                    left = std::min(left, bx), right = std::max(right, bx);
                    top = std::min(top, by), bottom = std::max(bottom, by);
                }
        ASSERT_EQ(right - left + 1, 3) << "blocks across the mark";
        ASSERT_EQ(bottom - top + 1, 2) << "blocks down the mark";
        for (int my = 0; my < 2; ++my)
            for (int mx = 0; mx < 3; ++mx)
                EXPECT_EQ(img.at(r.x + (left + mx) * s, r.y + (top + my) * s), rgb(kMark[my][mx]))
                    << "art pixel " << mx << "," << my;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        check(c);
    }
}
