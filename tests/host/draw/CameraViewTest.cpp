/*
 * Tests the arithmetic of a camera view on plain values, without an app or a window. A table of
 * screens and viewports runs through two parameterised tests, one for the pixel rectangle and
 * scale, the other for conversions at the corners and back. Separate tests cover points outside
 * the viewport, a turned camera, viewports beyond the range of int and views with nothing to show.
 * Viewport and world y grow upwards while screen y grows downwards, so top and bottom swap in each
 * conversion.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "host/draw/CameraView.h"

using host::CameraView;
using host::PixelRect;
using host::Rect;
using host::Vec2;

namespace {

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. expectedRect is in pixels from the screen's top left, unlike viewport, which starts
// at the bottom left.
struct ViewCase {
    const char* name;
    int width, height;
    Rect viewport;
    PixelRect expectedRect;
    float expectedPixelsPerUnit;
};

// googletest finds this by argument lookup, so it has to stay in the same namespace as ViewCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const ViewCase& c, std::ostream* os) { *os << c.name; }

CameraView viewOf(const ViewCase& c) {
    CameraView v;
    // A position away from the origin makes a forgotten offset show up in the world coordinates.
    v.position = {3, -2};
    v.halfHeight = 2.8125f;  // 180 art pixels at 32 per unit
    v.viewport = c.viewport;
    v.screen = {c.width, c.height};
    return v;
}

// The viewports the pixel camera sets up for common screens, and odd ones.
const ViewCase kCases[] = {
    {"full_hd", 1920, 1080, {0, 0, 1, 1}, {0, 0, 1920, 1080}, 192},
    {"banded_1600x1000", 1600, 1000, {0, 0.05f, 1, 0.9f}, {0, 50, 1600, 900}, 160},
    {"banded_1000x500", 1000, 500, {0, 0.14f, 1, 0.72f}, {0, 70, 1000, 360}, 64},
    {"bottom_right_quarter", 800, 600, {0.5f, 0, 0.5f, 0.5f}, {400, 300, 400, 300}, 300 / 5.625f},
    {"top_left_quarter", 800, 600, {0, 0.5f, 0.5f, 0.5f}, {0, 0, 400, 300}, 300 / 5.625f},
    {"smaller_than_the_art", 100, 50, {0, 0, 1, 1}, {0, 0, 100, 50}, 50 / 5.625f},
    {"hanging_off_the_left", 800, 600, {-0.5f, 0, 1, 1}, {0, 0, 400, 600}, 600 / 5.625f},
};

class CameraViewCases : public testing::TestWithParam<ViewCase> {};

TEST_P(CameraViewCases, ViewportInPixels) {
    const ViewCase& c = GetParam();
    CameraView v = viewOf(c);
    // For banded_1600x1000 the viewport's top is at 0.05 + 0.9 = 0.95, which leaves 0.05 * 1000 =
    // 50 pixels above it. A viewport hanging over an edge is cut to the screen.
    EXPECT_EQ(v.pixelRect(), c.expectedRect);
    EXPECT_NEAR(v.pixelsPerUnit(), c.expectedPixelsPerUnit, 1e-3);
}

TEST_P(CameraViewCases, ScreenToWorldAtTheViewportEdges) {
    const ViewCase& c = GetParam();
    CameraView v = viewOf(c);
    PixelRect r = c.expectedRect;
    // The half width follows from the shape of the visible rectangle: on full_hd it is 2.8125 *
    // 1920 / 1080 = 5 units.
    float halfW = v.halfHeight * static_cast<float>(r.width) / static_cast<float>(r.height);
    const float left = static_cast<float>(r.x), top = static_cast<float>(r.y);
    const float right = left + static_cast<float>(r.width), bottom = top + static_cast<float>(r.height);
    struct Corner {
        Vec2 screen, world, viewport;
    } corners[] = {
        {{left, top}, {3 - halfW, -2 + v.halfHeight}, {0, 1}},
        {{right, top}, {3 + halfW, -2 + v.halfHeight}, {1, 1}},
        {{left, bottom}, {3 - halfW, -2 - v.halfHeight}, {0, 0}},
        {{right, bottom}, {3 + halfW, -2 - v.halfHeight}, {1, 0}},
        {{(left + right) / 2, (top + bottom) / 2}, {3, -2}, {0.5f, 0.5f}},
    };
    for (const Corner& k : corners) {
        Vec2 w = v.screenToWorld(k.screen);
        EXPECT_NEAR(w.x, k.world.x, 1e-4) << k.screen.x << "," << k.screen.y;
        EXPECT_NEAR(w.y, k.world.y, 1e-4) << k.screen.x << "," << k.screen.y;
        Vec2 vp = v.screenToViewport(k.screen);
        EXPECT_NEAR(vp.x, k.viewport.x, 1e-5);
        EXPECT_NEAR(vp.y, k.viewport.y, 1e-5);
        Vec2 back = v.worldToScreen(k.world);
        // The tolerance is wider here because a rounding error in world units is multiplied by the
        // pixels per unit, up to 192 in these cases.
        EXPECT_NEAR(back.x, k.screen.x, 1e-2);
        EXPECT_NEAR(back.y, k.screen.y, 1e-2);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraViewCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ViewCase>& i) { return std::string(i.param.name); });

TEST(CameraView, PointsOutsideTheViewportExtrapolate) {
    // The 50-pixel band above a 1600 x 1000 picture is above the viewport's top.
    CameraView v = viewOf(kCases[1]);
    EXPECT_NEAR(v.screenToViewport({800, 0}).y, 1 + 50.0f / 900, 1e-5);
    // The viewport is two half heights tall, so 50 / 900 of it beyond the top adds 100 / 900 of a
    // half height.
    EXPECT_NEAR(v.screenToWorld({800, 0}).y, -2 + 2.8125f * (1 + 100.0f / 900), 1e-4);
}

TEST(CameraView, ATurnedCameraTurnsTheWorldUnderIt) {
    CameraView v;
    v.halfHeight = 1;
    v.screen = {200, 200};
    v.rotation = 90;  // the camera's up is the world's -x
    Vec2 top = v.screenToWorld({100, 0});
    EXPECT_NEAR(top.x, -1, 1e-5);
    EXPECT_NEAR(top.y, 0, 1e-5);
    Vec2 back = v.worldToScreen({-1, 0});
    EXPECT_NEAR(back.x, 100, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
}

TEST(CameraView, ViewportEdgesPastIntsRangeAreHeldToTheScreen) {
    struct Case {
        Rect viewport;
        PixelRect expected;
    };
    // Converting a float outside int's range is undefined in C++, so the edges have to be clamped
    // before they become pixels. The first viewport spans the whole width, the second lies above
    // the screen and collapses at row 0, and the third has its top right corner at 0, 0 and
    // collapses at the bottom left.
    for (Case c : {Case{{-1e30f, 0, 3e30f, 1}, {0, 0, 800, 600}}, Case{{0, 1e30f, 1, 1e30f}, {0, 0, 800, 0}},
                   Case{{-3e38f, -3e38f, 3e38f, 3e38f}, {0, 600, 0, 0}}}) {
        CameraView v;
        v.halfHeight = 2.8125f;
        v.screen = {800, 600};
        v.viewport = c.viewport;
        EXPECT_EQ(v.pixelRect(), c.expected) << c.viewport.x << " " << c.viewport.y;
    }
}

// With nothing to show, the scale is 0 and every screen point maps to the camera's position. The
// NAN case matters because comparisons such as halfHeight <= 0 are false for it, so a plain test
// for zero would let it through.
TEST(CameraView, NothingToShowNeverDividesByZero) {
    struct Case {
        const char* what;
        int width, height;
        Rect viewport;
        float halfHeight;
    } cases[] = {
        {"no screen", 0, 0, {0, 0, 1, 1}, 2.8125f},
        {"no viewport", 1280, 720, {0, 0, 0, 0}, 2.8125f},
        {"viewport off the screen", 1280, 720, {2, 2, 1, 1}, 2.8125f},
        {"no height", 1280, 720, {0, 0, 1, 1}, 0},
        {"not a number", 1280, 720, {0, 0, NAN, NAN}, NAN},
    };
    for (const Case& c : cases) {
        CameraView v;
        v.position = {4, 5};
        v.screen = {c.width, c.height};
        v.viewport = c.viewport;
        v.halfHeight = c.halfHeight;
        Vec2 w = v.screenToWorld({10, 10});
        Vec2 s = v.worldToScreen({100, -100});
        Vec2 vp = v.screenToViewport({10, 10});
        for (float f : {w.x, w.y, s.x, s.y, vp.x, vp.y, v.aspect(), v.pixelsPerUnit()})
            EXPECT_TRUE(std::isfinite(f)) << c.what;
        EXPECT_EQ(v.pixelsPerUnit(), 0) << c.what;
        EXPECT_EQ(w, (Vec2{4, 5})) << c.what;
    }
}

}  // namespace
