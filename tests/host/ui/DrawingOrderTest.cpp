/*
 * Loads small scenes from JSON text, steps the app and reads pixels back from the drawn screen to
 * check what ends up in front. Most tests share one scene of two overlapping full-screen canvases,
 * so the colour of a single pixel tells which canvas won: crimson for "Red", stone for "Grey".
 * Every change to a component is followed by a step before the pixel is read.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/ui/Canvas.h"
#include "host/ui/Image.h"
#include "support/DrawTestKit.h"
#include "support/UiTestSupport.h"

using testing_support::rgb;
using testing_support::screenOf;
using testing_support::TestApp;
using testing_support::uiApp;

namespace {

// Two canvases, each covering the screen with a frame picture whose middle is one flat
// colour: the crimson button in "Red", the stone disabled button in "Grey".
const char* kScene = R"({"objects": [
  {"name": "Red", "components": [{"type": "Canvas", "SortingOrder": 1}], "children": [
    {"name": "Fill", "components": [{"type": "Image", "Picture": "ui/button", "Slice": 5}]}]},
  {"name": "Grey", "components": [{"type": "Canvas", "SortingOrder": 0}], "children": [
    {"name": "Fill", "components": [{"type": "Image", "Picture": "ui/button_disabled", "Slice": 5}]}]}
]})";

// Written as 0xRRGGBB; these must equal the flat middle of the two button pictures, so recolouring
// that art means changing them too.
constexpr unsigned kCrimson = 0xb8322f, kStone = 0x7d7a99;

// The centre of a 1280 x 720 screen, well away from the sliced border, so only the flat colour is
// sampled.
host::ScreenImage::Pixel middle(TestApp& t) { return screenOf(t).at(640, 360); }

TEST(DrawingOrder, TheHigherOrderIsInFrontAndCodeCanSwapThem) {
    TestApp t(uiApp());
    ASSERT_TRUE(t.loadSceneText(kScene));
    t.step();
    EXPECT_EQ(middle(t), rgb(kCrimson));

    // Grey goes from 0 to 11, past Red's 1, so the front canvas changes without reloading the
    // scene.
    t.component<host::Canvas>("Grey")->setSortingOrder(11);
    t.step();
    EXPECT_EQ(middle(t), rgb(kStone));
}

TEST(DrawingOrder, HiddenCanvasesAndElementsDrawNothing) {
    // The change is a plain function pointer, so the lambdas in the table cannot capture anything.
    struct Case {
        const char* name;
        void (*change)(TestApp&);
        unsigned expected;
    };
    const Case cases[] = {
        {"order -60 is behind the world", [](TestApp& t) { t.component<host::Canvas>("Red")->setSortingOrder(-60); }, kStone},
        {"order -65 as well", [](TestApp& t) { t.component<host::Canvas>("Red")->setSortingOrder(-65); }, kStone},
        {"canvas object inactive", [](TestApp& t) { t.path("Red")->setActive(false); }, kStone},
        {"element object inactive", [](TestApp& t) { t.path("Red/Fill")->setActive(false); }, kStone},
        {"component disabled", [](TestApp& t) { t.path("Red/Fill")->components()[0]->setEnabled(false); }, kStone},
        {"both hidden: the world's background", [](TestApp& t) {
             // Stone in the -60 case could also mean that Red merely fell behind Grey; with Red
             // inactive here, black shows that a canvas at -60 is not seen at all.
             t.path("Red")->setActive(false);
             t.component<host::Canvas>("Grey")->setSortingOrder(-60);
         }, 0x000000},
    };
    for (const Case& c : cases) {
        // A fresh app for each case keeps one change from leaking into the next; the step before
        // the change means it acts on a scene that has already run.
        TestApp t(uiApp());
        ASSERT_TRUE(t.loadSceneText(kScene));
        t.step();
        c.change(t);
        t.step();
        EXPECT_EQ(middle(t), rgb(c.expected)) << c.name;
    }
}

TEST(DrawingOrder, TransparentColourBlendsWithWhatIsBehind) {
    TestApp t(uiApp());
    ASSERT_TRUE(t.loadSceneText(kScene));
    auto* img = t.path("Red/Fill")->get<host::Image>();
    ASSERT_NE(img, nullptr);
    img->setColor({1, 1, 1, 0.5f});
    t.step();
    auto p = middle(t);
    // Half of crimson over stone.
    EXPECT_NEAR(p.r, (0xb8 + 0x7d) / 2, 2);
    // Green is (50 + 122) / 2 = 86; the tolerance of 2 absorbs rounding, as in red, where 154.5 is
    // cut to 154.
    EXPECT_NEAR(p.g, (0x32 + 0x7a) / 2, 2);
    EXPECT_NEAR(p.b, (0x2f + 0x99) / 2, 2);
}

TEST(DrawingOrder, RichTextDrawsInItsTagColour) {
    TestApp t(uiApp());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "C", "components": [{"type": "Canvas"}], "children": [
        {"name": "Label", "components": [{"type": "RectLayout", "Anchor": [0, 0], "Pivot": [0, 0], "Size": [160, 16]},
          {"type": "Text", "Text": "<color=#f2c25c>XXXXXXXX</color>", "Size": 16}]}]}]})"));
    t.step();
    auto img = screenOf(t);
    int gold = 0;
    // At 4 pixels a unit the 160 x 16 label covers the top-left 640 x 64 pixels, and only exact
    // matches of the tag's colour count.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 640; ++x)
            if (img.at(x, y) == rgb(0xf2c25c)) ++gold;
    EXPECT_GT(gold, 1000);
    EXPECT_TRUE(t.errors().empty());
}

}  // namespace
