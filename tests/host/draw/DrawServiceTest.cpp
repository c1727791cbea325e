/*
 * Draws small scenes through the drawing service and reads pixels back to see what reached the
 * screen. A step() runs and draws one frame, and screenOf() then returns the picture, so a change
 * made between steps shows only after the next one. Several tests share a scene in which two
 * cameras look at the same square from separate halves of the screen. Others read no pixels and
 * check results directly, such as which camera is the main one or which render driver is picked.
 */
#include <gtest/gtest.h>

#include "host/draw/Camera.h"
#include "host/draw/Overlay.h"
#include "host/draw/detail/Painter.h"
#include "host/draw/SpriteRenderer.h"
#include "support/DrawTestKit.h"

using host::Camera;
using host::ScreenImage;
using testing_support::ArtFolder;
using testing_support::drawingApp;
using testing_support::drawOf;
using testing_support::rgb;
using testing_support::screenOf;
using testing_support::TestApp;

namespace {

const char* kSheet = R"(palette
w #ffffff
r #ff0000

frame white
ww
ww

frame red
r
)";

ArtFolder& art() {
    static ArtFolder folder({std::pair<std::string, std::string>("s", kSheet)});
    return folder;
}

// A whole-screen colour at a drawing order.
struct Fill : host::Overlay {
    Fill(int o, host::Color c) : order(o), color(c) {}
    // Open to change after the overlay has been added, which the ordering test uses.
    int order;
    host::Color color;
    int drawingOrder() const override { return order; }
    void paint(host::Painter& p) override {
        // The rectangle is in screen pixels, so it covers the whole screen whatever viewports the
        // cameras have.
        p.fillRect({0, 0, static_cast<float>(p.screenSize().width), static_cast<float>(p.screenSize().height)}, color);
    }
};

// Left comes first and Right carries the Main flag, so the flag and the scene order point to
// different cameras. Right shows twice the height of Left, 0.5 units against 0.25, and so draws
// the square at half the size.
const char* kTwoCameras = R"({"objects": [
  {"name": "Left", "position": [0, 0, -10], "components": [
    {"type": "Camera", "OrthographicSize": 0.125, "BackgroundColor": "#0000ff", "Viewport": [0, 0, 0.5, 1]}]},
  {"name": "Right", "position": [0, 0, -10], "components": [
    {"type": "Camera", "OrthographicSize": 0.25, "BackgroundColor": "#00ff00", "Viewport": [0.5, 0, 0.5, 1], "Main": true}]},
  {"name": "Square", "components": [
    {"type": "SpriteRenderer", "Picture": "s/white", "Color": [1, 1, 0, 1], "OrderInLayer": 2}]}
]})";

TEST(DrawService, EveryActiveCameraDrawsIntoItsViewport) {
    TestApp t(drawingApp(&art(), 64, 32));
    ASSERT_TRUE(t.loadSceneText(kTwoCameras)) << testing::PrintToString(t.errors());
    t.step();
    ScreenImage img = screenOf(t);
    // Left: 32 x 32 pixels showing 0.25 x 0.25 units, the square (1/16 unit) 8 pixels wide.
    EXPECT_EQ(img.at(2, 2), rgb(0x0000ff));
    // The square is centred on column 16 and covers columns 12 to 19, so 19 is its last column and
    // 21 is background.
    EXPECT_EQ(img.at(13, 16), rgb(0xffff00));
    EXPECT_EQ(img.at(19, 16), rgb(0xffff00));
    EXPECT_EQ(img.at(21, 16), rgb(0x0000ff));
    // Right: twice the half-height, so the square is half as big.
    EXPECT_EQ(img.at(62, 2), rgb(0x00ff00));
    // Right's half starts at column 32 and has its centre at 48. The square is 4 pixels wide
    // there, columns 46 to 49.
    EXPECT_EQ(img.at(47, 16), rgb(0xffff00));
    EXPECT_EQ(img.at(51, 16), rgb(0x00ff00));
    EXPECT_EQ(Camera::main(t.app()), t.component<Camera>("Right"));
    t.path("Left")->setActive(false);
    t.step();
    // No camera covers the left half any more, so it is black and does not keep the previous
    // frame's blue.
    EXPECT_EQ(screenOf(t).at(2, 2), rgb(0x000000));
}

TEST(DrawService, TheMainCameraIsTheFlaggedOneOrTheFirstActive) {
    TestApp t(drawingApp(&art(), 64, 32));
    ASSERT_TRUE(t.loadSceneText(kTwoCameras));
    Camera* left = t.component<Camera>("Left");
    Camera* right = t.component<Camera>("Right");
    EXPECT_EQ(Camera::main(t.app()), right);
    // Without a flag the first active camera is main. Once Left is disabled Right takes over
    // unflagged, and with its object inactive too there is none, so main() returns null.
    right->setMain(false);
    EXPECT_EQ(Camera::main(t.app()), left);
    left->setEnabled(false);
    EXPECT_EQ(Camera::main(t.app()), right);
    right->object().setActive(false);
    EXPECT_EQ(Camera::main(t.app()), nullptr);
    // Conversions use the screen of the drawing service.
    left->setEnabled(true);
    EXPECT_EQ(left->screenSize(), (host::ScreenSize{64, 32}));
    host::Vec3 w = left->screenToWorld({0, 0});
    // Left's viewport is 32 x 32 pixels, a square, so its half width equals its half height of
    // 0.125. Screen point 0, 0 is its top left corner.
    EXPECT_NEAR(w.x, -0.125f, 1e-5);
    EXPECT_NEAR(w.y, 0.125f, 1e-5);
}

TEST(DrawService, OverlaysPaintOverTheWorldInTheirDrawingOrder) {
    TestApp t(drawingApp(&art(), 16, 16));
    ASSERT_TRUE(t.loadSceneText(kTwoCameras));
    Fill banner(10, {1, 0, 0, 1}), tutorial(11, {0, 1, 0, 1}), hidden(-65, {0, 0, 1, 1});
    host::Draw& d = drawOf(t);
    // The service works with the overlay itself and not a copy, since the changes to order and
    // color below show on the next step. An overlay must therefore live until it is removed or the
    // last frame is drawn.
    d.addOverlay(banner);
    d.addOverlay(tutorial);
    d.addOverlay(hidden);
    t.step();
    EXPECT_EQ(screenOf(t).at(8, 8), rgb(0x00ff00));
    // Now below banner's 10, so red is painted last.
    tutorial.order = 9;  // orders change from frame to frame
    t.step();
    EXPECT_EQ(screenOf(t).at(8, 8), rgb(0xff0000));
    d.removeOverlay(banner);
    t.step();
    EXPECT_EQ(screenOf(t).at(8, 8), rgb(0x00ff00));
    tutorial.color = {0, 1, 0, 0.5f};  // half see-through, over the world
    t.step();
    // Beneath the tutorial lies the blue of hidden, which has no green in it, so half of 255 gives
    // about 128.
    EXPECT_NEAR(screenOf(t).at(8, 8).g, 128, 2);
}

TEST(DrawService, DebugLinesStayOutOfScreenshotsUnlessAsked) {
    for (bool asked : {false, true}) {
        host::DrawOptions o;
        o.debugLinesInCaptures = asked;
        TestApp t(drawingApp(&art(), 32, 32, o));
        ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "C", "components": [
            {"type": "Camera", "OrthographicSize": 1, "BackgroundColor": "#000000"}]}]})"));
        t.app().debugLines().setVisible(true);
        // The camera shows 2 units across 32 pixels, so this line crosses the full width at mid
        // height, along row 16.
        t.app().debugLines().line({-1, 0}, {1, 0}, {1, 0, 0, 1});
        t.step();
        // One comparison serves both passes: the red line has to be there when asked for and
        // absent when not.
        EXPECT_EQ(screenOf(t).at(10, 16).r > 200, asked);
        // Lines last one frame.
        t.step();
        EXPECT_EQ(screenOf(t).at(10, 16), rgb(0x000000));
    }
}

TEST(DrawService, ScreensTooSmallForTheArtStillRun) {
    struct Case {
        int width, height;
        bool readable;
    } cases[] = {{0, 0, false}, {1, 1, true}, {100, 50, true}};
    for (const Case& c : cases) {
        TestApp t(drawingApp(&art(), c.width, c.height));
        ASSERT_TRUE(t.loadSceneText(kTwoCameras));
        t.step(3);
        ScreenImage img;
        std::string err;
        // Only the 0 x 0 screen has no picture to read. Its three steps still have to pass without
        // an error.
        EXPECT_EQ(drawOf(t).readScreen(img, err), c.readable) << c.width << "x" << c.height << " " << err;
        // Conversions have to stay finite even where the screen has no height to divide by.
        host::Vec3 w = t.component<Camera>("Left")->screenToWorld({0, 0});
        EXPECT_TRUE(std::isfinite(w.x) && std::isfinite(w.y));
        EXPECT_TRUE(t.errors().empty()) << testing::PrintToString(t.errors());
    }
}

TEST(DrawService, RenderersAndCamerasComeAndGoWithTheirObjects) {
    TestApp t(drawingApp(&art(), 64, 32));
    ASSERT_TRUE(t.loadSceneText(kTwoCameras));
    t.step();
    t.app().remove(*t.path("Square"));
    t.app().remove(*t.path("Right"));
    t.step();
    EXPECT_EQ(drawOf(t).cameras().size(), 1u);
    t.step();
    ScreenImage img = screenOf(t);
    // The left half shows plain background where the square was, and the right half is black
    // because its camera has gone.
    EXPECT_EQ(img.at(16, 16), rgb(0x0000ff));
    EXPECT_EQ(img.at(48, 16), rgb(0x000000));
    // A new scene replaces them all.
    ASSERT_TRUE(t.loadSceneText(kTwoCameras, "Again"));
    t.step();
    // Two cameras and not three: the Left that survived the removals goes away with the old scene.
    EXPECT_EQ(drawOf(t).cameras().size(), 2u);
    EXPECT_EQ(screenOf(t).at(16, 16), rgb(0xffff00));
}

}  // namespace

// A window draws with the driver asked for when there is one; otherwise with GLES 2 where
// the machine lists it (SDL's desktop OpenGL driver leaves level tiles undrawn), else with
// SDL's best.
TEST(DrawService, AWindowsRenderDriverIsTheOneAskedForElseGles2ElseTheBest) {
    // The expected results are indexes into this list, so its order matters: opengles2 is at 1.
    const std::vector<std::string> desktop{"opengl", "opengles2", "opengles", "software"};
    struct Case {
        const char* asked;
        std::vector<std::string> available;
        int chosen;
    };
    // -1 leaves the choice to SDL. A driver asked for but not listed gives -1 even though
    // opengles2 is available; that one is preferred only when nothing was asked for.
    for (const Case& c : {Case{"", desktop, 1}, Case{"opengl", desktop, 0}, Case{"software", desktop, 3},
                          Case{"vulkan", desktop, -1}, Case{"", {"opengl", "software"}, -1}, Case{"", {}, -1}}) {
        EXPECT_EQ(host::chooseRenderDriver(c.asked, c.available), c.chosen) << "asked '" << c.asked << "'";
    }
}
