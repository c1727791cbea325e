#include "presentation/FitArtWidth.h"

#include <gtest/gtest.h>

#include "host/ui/CanvasFrame.h"
#include "presentation/PixelCamera.h"

using presentation::FitArtWidth;
using presentation::PixelCamera;

// On every screen shape the camera then shows the whole 320 art pixels across, and its
// enlargement is the interface's (which fits 320 x 180 inside the screen): art and interface
// pixels are one size. Screens as wide as the art or wider keep the scene's reference height.
TEST(FitArtWidth, TheViewIsAlwaysTheArtsWidthAndTheInterfacesScale) {
    struct Case {
        int w, h;
        int referenceHeight;
    };
    const Case cases[] = {
        {1280, 720, 180},  {1920, 1080, 180}, {2400, 1080, 180}, {1000, 500, 180},  // 16:9 and wider
        {1024, 768, 240},  {2048, 1536, 240}, {800, 600, 240},                       // 4:3
        {1280, 800, 200},  {1920, 1200, 200},                                        // 16:10
        {1080, 1920, 569},                                                           // a phone held upright
        {1001, 541, 180},
    };
    for (const Case& c : cases) {
        int height = FitArtWidth::referenceHeightFor(c.w, c.h, 180, 320);
        EXPECT_EQ(height, c.referenceHeight) << c.w << "x" << c.h;
        PixelCamera::Setup s;
        ASSERT_TRUE(PixelCamera::setupFor(c.w, c.h, height, 32, s));
        EXPECT_GE(s.renderWidth, 320) << c.w << "x" << c.h;
        EXPECT_LE(s.actualHeight, c.h) << c.w << "x" << c.h;
        host::CanvasFrame ui = host::fitCanvas({c.w, c.h}, {320, 180}, true);
        EXPECT_EQ(static_cast<float>(s.scale), ui.scale) << c.w << "x" << c.h;
    }
    // A scene's own taller reference stays; nonsense screens leave it alone.
    EXPECT_EQ(FitArtWidth::referenceHeightFor(1280, 720, 216, 320), 216);
    EXPECT_EQ(FitArtWidth::referenceHeightFor(0, 0, 180, 320), 180);
    EXPECT_EQ(FitArtWidth::referenceHeightFor(1024, 768, 180, 0), 180);
    // Never taller than the screen: a sliver of a window still gets an enlargement of 1.
    EXPECT_EQ(FitArtWidth::referenceHeightFor(100, 400, 180, 320), 400);
}
