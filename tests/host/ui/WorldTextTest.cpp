/*
 * Draws a text that stands in the world and counts its pixels in the screen image. The test places
 * it left of the centre, moves it to the right and then hides it, stepping a frame before each new
 * picture.
 */
#include <gtest/gtest.h>

#include "host/ui/WorldText.h"
#include "support/DrawTestKit.h"
#include "support/UiTestSupport.h"

using testing_support::rgb;
using testing_support::screenOf;
using testing_support::TestApp;
using testing_support::uiApp;

namespace {

// Counts the text's colour in a band around a screen column.
int goldNear(const host::ScreenImage& img, int cx, int cy) {
    int n = 0;
    // The band is 120 pixels wide and ends just above cy. Only exact matches count, so blended
    // edge pixels are left out.
    for (int y = cy - 40; y < cy; ++y)
        for (int x = cx - 60; x < cx + 60; ++x)
            if (x >= 0 && y >= 0 && x < img.width && y < img.height && img.at(x, y) == rgb(0xf2c25c)) ++n;
    return n;
}

TEST(WorldText, StandsAtItsObjectAndFollowsIt) {
    TestApp t(uiApp());
    // The camera shows 2 * 2.8125 = 5.625 units over 720 pixels, hence 128 pixels a unit.
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "OrthographicSize": 2.8125, "BackgroundColor": "#000000"}]},
      {"name": "Chest", "position": [-2, 0], "components": [{"type": "WorldText", "Text": "+900", "Color": "#f2c25c"}]}]})"));
    t.step();
    auto shot = screenOf(t);
    // 128 pixels a unit: x = -2 is at 384; the text sits on the point, above it.
    EXPECT_GT(goldNear(shot, 384, 360), 100);
    EXPECT_EQ(goldNear(shot, 896, 360), 0);

    // x = 2 lands at 640 + 2 * 128 = 896. The two bands do not overlap, so the old one must now be
    // empty.
    t.path("Chest")->transform().setPosition({2, 0});
    t.step();
    shot = screenOf(t);
    EXPECT_EQ(goldNear(shot, 384, 360), 0);
    EXPECT_GT(goldNear(shot, 896, 360), 100);

    t.path("Chest")->setActive(false);
    t.step();
    EXPECT_EQ(goldNear(screenOf(t), 896, 360), 0);
}

}  // namespace
