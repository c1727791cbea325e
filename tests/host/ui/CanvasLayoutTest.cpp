#include <gtest/gtest.h>

#include <ostream>

#include "host/ui/Canvas.h"
#include "host/ui/CanvasFrame.h"
#include "host/ui/RectLayout.h"
#include "support/UiTestSupport.h"

using host::Rect;
using testing_support::TestApp;
using testing_support::uiApp;

namespace {

struct ScreenCase {
    const char* name;
    int width, height;
    host::SafeInsets insets;
    float scale;
    Rect area;
    // Where a 40 x 20 element anchored to the bottom-right corner, 4 units in, lands.
    Rect corner;
};

void PrintTo(const ScreenCase& c, std::ostream* os) { *os << c.name; }

class CanvasLayoutAtScreen : public testing::TestWithParam<ScreenCase> {};

// The reference 320 x 180 fits the screen at a whole scale; the spare room of other
// shapes goes to the anchors, so corner elements stay in the corners.
TEST_P(CanvasLayoutAtScreen, FitsTheReferenceAndKeepsCornersInCorners) {
    const ScreenCase& c = GetParam();
    host::CanvasFrame f = host::fitCanvas({c.width, c.height}, {320, 180}, true, c.insets);
    EXPECT_FLOAT_EQ(f.scale, c.scale);
    EXPECT_EQ(f.area, c.area);

    host::RectLayout l;
    l.setAnchor({1, 1});
    l.pivot = {1, 1};
    l.offset = {-4, -4};
    l.size = {40, 20};
    EXPECT_EQ(l.place(f.area, f.scale), c.corner);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, CanvasLayoutAtScreen,
    testing::Values(
        ScreenCase{"desktop_720p", 1280, 720, {}, 4, {0, 0, 1280, 720}, {1280 - 16 - 160, 720 - 16 - 80, 160, 80}},
        ScreenCase{"phone_1080p", 1920, 1080, {}, 6, {0, 0, 1920, 1080}, {1920 - 24 - 240, 1080 - 24 - 120, 240, 120}},
        // 4:3: the width decides (3.2, rounded down to 3); the spare height is free room.
        ScreenCase{"tablet_4_3", 1024, 768, {}, 3, {0, 0, 1024, 768}, {1024 - 12 - 120, 768 - 12 - 60, 120, 60}},
        // A wide phone with a notch on the left and a gesture bar at the bottom.
        ScreenCase{"notched_phone", 2400, 1080, {90, 0, 0, 40}, 5, {90, 0, 2310, 1040},
                   {2400 - 20 - 200, 1040 - 20 - 100, 200, 100}},
        // Smaller than the reference: the scale shrinks below 1 and is kept as it is.
        ScreenCase{"tiny_window", 160, 90, {}, 0.5f, {0, 0, 160, 90}, {160 - 2 - 20, 90 - 2 - 10, 20, 10}},
        // Nothing to show: a scale of 1 and an empty area, never a division by zero.
        ScreenCase{"empty", 0, 0, {}, 1, {0, 0, 0, 0}, {-4 - 40, -4 - 20, 40, 20}}),
    [](const testing::TestParamInfo<ScreenCase>& i) { return i.param.name; });

TEST(CanvasLayout, FractionalScaleWhenNotPixelPerfect) {
    host::CanvasFrame f = host::fitCanvas({1024, 768}, {320, 180}, false);
    EXPECT_FLOAT_EQ(f.scale, 3.2f);
}

struct PlaceCase {
    const char* name;
    host::Vec2 anchorMin, anchorMax, pivot, offset, size;
    Rect expected;  // in a 100 x 50 parent at (10, 20), scale 2
};
void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }
class RectLayoutPlaces : public testing::TestWithParam<PlaceCase> {};

TEST_P(RectLayoutPlaces, InsideItsParent) {
    const PlaceCase& c = GetParam();
    host::RectLayout l;
    l.anchorMin = c.anchorMin;
    l.anchorMax = c.anchorMax;
    l.pivot = c.pivot;
    l.offset = c.offset;
    l.size = c.size;
    EXPECT_EQ(l.place({10, 20, 100, 50}, 2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RectLayoutPlaces,
    testing::Values(PlaceCase{"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {}, {10, 5}, {50, 40, 20, 10}},
                    PlaceCase{"top_left_offset", {0, 0}, {0, 0}, {0, 0}, {3, 4}, {10, 5}, {16, 28, 20, 10}},
                    PlaceCase{"stretched_with_margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {-4, -4}, {14, 24, 92, 42}},
                    PlaceCase{"bottom_strip", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 8}, {10, 54, 100, 16}}),
    [](const testing::TestParamInfo<PlaceCase>& i) { return i.param.name; });

// A whole scene: the canvas follows the drawing service's screen, children sit inside
// their parents' rectangles, scrolling moves content.
TEST(CanvasLayout, NestedObjectsAtTwoScreenSizes) {
    const char* scene = R"({"objects": [
      {"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Box", "components": [{"type": "RectLayout", "Anchor": [1, 0], "Pivot": [1, 0], "Offset": [-10, 10], "Size": [100, 60]}],
         "children": [{"name": "Inner", "components": [{"type": "RectLayout", "AnchorMin": [0, 0], "AnchorMax": [1, 1], "Size": [-10, -10]}]}]}
      ]}]})";
    for (auto [w, h, expected] : {std::tuple{1280, 720, Rect{1280 - 40 - 400 + 20, 40 + 20, 360, 200}},
                                  std::tuple{1024, 768, Rect{1024 - 30 - 300 + 15, 30 + 15, 270, 150}}}) {
        TestApp t(uiApp(w, h));
        ASSERT_TRUE(t.loadSceneText(scene));
        t.step();
        auto* canvas = t.component<host::Canvas>("C");
        ASSERT_NE(canvas, nullptr);
        EXPECT_EQ(canvas->rectOf(*t.path("C/Box/Inner")), expected) << w << "x" << h;
    }
}

}  // namespace
