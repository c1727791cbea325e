// A pixelated camera draws straight at its art resolution; its pictures must be exactly
// those of drawing at the viewport's size and reducing with nearest-neighbour sampling
// (what the game did before). Each case draws one small scene both ways and compares every
// pixel of the screens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "host/core/Behaviour.h"
#include "host/draw/Camera.h"
#include "host/draw/RenderTarget.h"
#include "host/draw/SpriteRenderer.h"
#include "host/draw/TileLayerRenderer.h"
#include "support/DrawTestKit.h"

using host::ScreenImage;
using testing_support::ArtFolder;
using testing_support::drawingApp;
using testing_support::screenOf;
using testing_support::TestApp;

namespace {

// Opaque and see-through pixels in one picture, uneven so mirroring and turning show.
const char* kSheet = R"(palette
k #101018
r #d04040
g #40c060
y #f0d05080
b #4060e040
, none

frame blob pivot 2 1
,kkkk,
krryyk
krgbyk
kgg,bk
,kkkb,

frame tile
krry
rgby
gbb,
kyyk
)";

constexpr int kArtW = 40, kArtH = 24;  // art pixels of the screen
constexpr float kUnitPixels = 32;       // art pixels to a world unit

// The reduction the game's pixel-exact camera makes in its after-render hook.
struct Reduce : host::Behaviour {
    void afterRender(host::RenderTarget& source, host::RenderTarget& destination) override {
        host::RenderTargets& t = source.targets();
        host::RenderTarget& low = t.getTemporary(kArtW, kArtH, -1);
        low.setPointSampling(true);
        source.setPointSampling(true);
        t.blit(source, low);
        t.blit(low, destination);
        t.releaseTemporary(low);
    }
};

struct Sprite {
    float x = 0, y = 0;  // art pixels from the middle of the screen
    float turn = 0;      // degrees
    float scaleX = 1, scaleY = 1;
    host::Color color{1, 1, 1, 1};
    const char* picture = "t/blob";
};

struct Tiles {
    float x = 0, y = 0;  // the layer's corner, art pixels from the middle
    std::uint8_t flips = 0;
};

struct Case {
    const char* name;
    std::vector<Sprite> sprites;
    std::vector<Tiles> tiles;
};

// Draws the case on a screen `scale` times the art size, with the art resolution drawn
// straight (`pixelated`) or the viewport's size reduced.
ScreenImage drawCase(const ArtFolder& art, const Case& c, int scale, bool pixelated, float cameraX = 0) {
    TestApp t(drawingApp(&art, kArtW * scale, kArtH * scale));
    auto& camObj = t.app().createObject("Camera");
    camObj.transform().setPosition({cameraX / kUnitPixels, 0, -8});
    auto& cam = camObj.add<host::Camera>();
    cam.setOrthographicSize(kArtH / 2 / kUnitPixels);
    cam.setBackgroundColor({0.2f, 0.25f, 0.5f, 1});
    if (pixelated) cam.setPixelation(kArtW, kArtH);
    camObj.add<Reduce>();
    std::string err;
    int order = 0;
    for (const Sprite& s : c.sprites) {
        auto& o = t.app().createObject("Sprite");
        o.transform().setPosition({s.x / kUnitPixels, s.y / kUnitPixels, 0});
        o.transform().setRotation(s.turn);
        o.transform().setLocalScale({s.scaleX, s.scaleY, 1});
        auto& r = o.add<host::SpriteRenderer>();
        r.setPicture(host::findPicture(t.app(), s.picture, err));
        EXPECT_TRUE(r.picture()) << err;
        r.setColor(s.color);
        r.setOrderInLayer(order++);
    }
    for (const Tiles& l : c.tiles) {
        host::Picture p = host::findPicture(t.app(), "t/tile", err);
        EXPECT_TRUE(p) << err;
        const host::PictureData& d = *p.data();
        auto& o = t.app().createObject("Tiles");
        o.transform().setPosition({l.x / kUnitPixels, l.y / kUnitPixels, 0});
        auto& r = o.add<host::TileLayerRenderer>();
        r.setGrid(3, 2, {4 / kUnitPixels, 4 / kUnitPixels});
        r.setTiles({{d.image, {d.x, d.y, d.width, d.height}}}, kUnitPixels);
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 2; ++row) r.setCell(col, row, {1, l.flips});
        r.setOrderInLayer(order++);
    }
    t.step();
    return screenOf(t);
}

// The first pixel that differs, for the failure message.
std::string firstDifference(const ScreenImage& a, const ScreenImage& b) {
    if (a.width != b.width || a.height != b.height) return "the screens differ in size";
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (!(a.at(x, y) == b.at(x, y))) {
                auto p = a.at(x, y), q = b.at(x, y);
                return "(" + std::to_string(x) + ", " + std::to_string(y) + "): reduced " + std::to_string(p.r) + "," +
                       std::to_string(p.g) + "," + std::to_string(p.b) + ", drawn small " + std::to_string(q.r) + "," +
                       std::to_string(q.g) + "," + std::to_string(q.b);
            }
    return {};
}

const host::Color kTint{1, 0.6f, 0.5f, 0.7f};
const float kEdgeX = kArtW / 2.0f, kEdgeY = kArtH / 2.0f;

const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"on the art grid", {{0, 0}, {-9, 4}}, {}},
        {"off the grid by fractions of an art pixel",
         {{0.1f, 0.2f}, {-6.3f, 3.45f}, {8.5f, -4.5f}, {4.62f, 6.38f}, {-12.74f, -7.9f}},
         {}},
        {"mirrored both ways", {{0.4f, 0, 0, -1, 1}, {-8, 3.6f, 0, 1, -1}, {9.3f, -5.2f, 0, -1, -1}}, {}},
        {"tinted and see-through", {{0.3f, 0.3f, 0, 1, 1, kTint}, {1.7f, 1.2f, 0, -1, 1, kTint}}, {}},
        {"overlapping see-through pixels", {{0, 0}, {1.5f, 0.7f}, {2.2f, 1.1f, 0, -1, 1}}, {}},
        {"across every edge, on and off the grid",
         {{-kEdgeX, 0}, {kEdgeX - 0.6f, 2.3f}, {3, kEdgeY - 0.3f}, {-4.4f, -kEdgeY}, {-kEdgeX + 0.7f, -kEdgeY - 1.2f},
          {kEdgeX + 0.25f, 0, 0, -1, 1, kTint}},
         {}},
        {"turned", {{0, 0, 30}, {-8.2f, 3.3f, 90}, {9, -4.6f, 200, -1, 1}, {5.5f, 5.5f, 333, 1, 1, kTint}}, {}},
        {"turned across an edge", {{-kEdgeX + 1, 0.5f, 45}, {3.3f, kEdgeY, 170}}, {}},
        {"scaled by whole numbers", {{0, 0, 0, 2, 2}, {-9.5f, 2.2f, 0, -3, 1}, {kEdgeX - 2, 0, 0, 2, 3, kTint}}, {}},
        {"scaled by fractions", {{0.2f, 0, 0, 1.5f, 1.5f}, {-8, 3, 0, 0.7f, 1.3f}, {kEdgeX - 1, -3, 0, 1.25f, 1}}, {}},
        {"tiles on and off the grid", {}, {{-10, -6}, {2.4f, 1.7f}, {-kEdgeX - 2.5f, kEdgeY - 5}}},
        {"mirrored and turned tiles",
         {},
         {{-12, 2, host::TileLayerRenderer::kFlipX}, {2, 2, host::TileLayerRenderer::kFlipY},
          {-12, -8, host::TileLayerRenderer::kFlipDiagonal},
          {2.5f, -8.5f, host::TileLayerRenderer::kFlipDiagonal | host::TileLayerRenderer::kFlipX}}},
        {"sprites over tiles", {{0.4f, 0.4f, 0, 1, 1, kTint}, {-3, 1.5f, 60}}, {{-6, -4}}},
    };
    return all;
}

TEST(ReducedDrawing, DrawingAtTheArtResolutionGivesTheReducedPictureExactly) {
    ArtFolder art({std::pair<std::string, std::string>("t", kSheet)});
    ASSERT_TRUE(art.errors().empty());
    for (int scale : {2, 3, 4}) {
        for (const Case& c : cases()) {
            SCOPED_TRACE(std::string(c.name) + ", scale " + std::to_string(scale));
            ScreenImage reduced = drawCase(art, c, scale, false);
            ScreenImage small = drawCase(art, c, scale, true);
            ASSERT_GT(reduced.width, 0);
            EXPECT_EQ(firstDifference(reduced, small), "");
        }
    }
}

TEST(ReducedDrawing, ACameraOffTheGridStillMatches) {
    // The game's camera sits on art pixels, but nothing here depends on it.
    ArtFolder art({std::pair<std::string, std::string>("t", kSheet)});
    const Case& c = cases()[12];
    for (float x : {0.3f, 0.5f, 0.77f}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(firstDifference(drawCase(art, c, 4, false, x), drawCase(art, c, 4, true, x)), "");
    }
}

}  // namespace
