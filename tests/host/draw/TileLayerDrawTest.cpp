#include <gtest/gtest.h>

#include <cstdlib>

#include "host/draw/Camera.h"
#include "host/draw/SpriteRenderer.h"
#include "host/draw/TileLayerRenderer.h"
#include "support/DrawTestKit.h"
#include "support/MapsTestSupport.h"

using host::ScreenImage;
using host::TileLayerRenderer;
using testing_support::drawingApp;
using testing_support::rgb;
using testing_support::screenOf;
using testing_support::TestApp;

namespace {

using Cell = TileLayerRenderer::Cell;
const ScreenImage::Pixel kRed = rgb(0xff0000), kGreen = rgb(0x00ff00), kBlue = rgb(0x0000ff), kWhite = rgb(0xffffff),
                         kBlack = rgb(0x000000);
enum Tile : std::uint32_t { kQuad = 1, kRedTile, kGreenTile, kBlueTile, kWholeSheet };

TestApp::Options withGameSettings(TestApp::Options o) {
    // The game's config, for its sorting layers.
    o.gameAssets = true;
    return o;
}

// A 64 x 64 screen showing the world from -0.125 to 0.125 both ways (256 pixels a unit),
// and a tile layer whose tiles are the test art's: quad (red, green over blue, white), red,
// green, blue, and the whole sheet as one tile of a collection.
class TileDraw : public testing::Test {
protected:
    TileDraw() : t_(withGameSettings(drawingApp(&art_, 64, 64))) {
        EXPECT_TRUE(art_.errors().empty());
        auto& cam = t_.app().createObject("Camera").add<host::Camera>();
        cam.setOrthographicSize(0.125f);
        cam.setBackgroundColor({0, 0, 0, 1});
        camera_ = &cam;
    }

    host::TileImage tile(const std::string& frame) {
        std::string err;
        host::Picture p = host::findPicture(t_.app(), "maptest/" + frame, err);
        EXPECT_TRUE(p) << err;
        const host::PictureData& d = *p.data();
        return {d.image, {d.x, d.y, d.width, d.height}};
    }

    // A layer of `columns` x `rows` cells of `cell` world units, its bottom-left corner at
    // `corner`; the art's 2-pixel tiles fill a cell at `pixelsPerUnit` = 2 / cell.
    TileLayerRenderer& layer(int columns, int rows, float cell, host::Vec2 corner) {
        host::Object& o = t_.app().createObject("Tiles");
        o.transform().setPosition({corner, 0});
        auto& r = o.add<TileLayerRenderer>();
        r.setGrid(columns, rows, {cell, cell});
        r.setTiles({tile("quad"), tile("red"), tile("green"), tile("blue"), {"art/maptest.png", {0, 0, 8, 8}}},
                   2 / cell);
        return r;
    }

    // Colours at the centres of the screen's quarters: top left, top right, bottom left,
    // bottom right.
    std::vector<ScreenImage::Pixel> quarters() {
        t_.step();
        ScreenImage img = screenOf(t_);
        return {img.at(16, 16), img.at(48, 16), img.at(16, 48), img.at(48, 48)};
    }

    std::size_t tilesDrawn() { return t_.app().service<host::Draw>()->tilesDrawn(); }

    testing_support::MapTestArt art_;
    TestApp t_;
    host::Camera* camera_ = nullptr;
};

}  // namespace

TEST_F(TileDraw, RowZeroIsTheTopRowAndEmptyCellsShowWhatIsBehind) {
    auto& r = layer(2, 2, 0.125f, {-0.125f, -0.125f});
    r.setCell(0, 0, {kRedTile});
    r.setCell(1, 0, {kGreenTile});
    r.setCell(0, 1, {kBlueTile});
    EXPECT_EQ(quarters(), (std::vector{kRed, kGreen, kBlue, kBlack}));
    EXPECT_EQ(tilesDrawn(), 3u);
}

// The flips as a level editor means them: the diagonal flip swaps x and y first, then the
// horizontal and vertical flips mirror; a quarter turn right is diagonal plus horizontal.
TEST_F(TileDraw, FlipsTurnAndMirrorTheTileAsTheEditorShowsIt) {
    auto& r = layer(1, 1, 0.25f, {-0.125f, -0.125f});
    constexpr std::uint8_t X = TileLayerRenderer::kFlipX, Y = TileLayerRenderer::kFlipY,
                           D = TileLayerRenderer::kFlipDiagonal;
    struct Case {
        std::uint8_t flips;
        std::vector<ScreenImage::Pixel> quarters;
    };
    for (const Case& c : {Case{0, {kRed, kGreen, kBlue, kWhite}}, Case{X, {kGreen, kRed, kWhite, kBlue}},
                          Case{Y, {kBlue, kWhite, kRed, kGreen}}, Case{X | Y, {kWhite, kBlue, kGreen, kRed}},
                          Case{D, {kRed, kBlue, kGreen, kWhite}}, Case{D | X, {kBlue, kRed, kWhite, kGreen}},
                          Case{D | Y, {kGreen, kWhite, kRed, kBlue}}, Case{D | X | Y, {kWhite, kGreen, kBlue, kRed}}}) {
        r.setCell(0, 0, {kQuad, c.flips});
        EXPECT_EQ(quarters(), c.quarters) << "flips " << int(c.flips);
    }
}

TEST_F(TileDraw, TakesItsPlaceAmongTheSpritesBySortingLayerAndOrder) {
    host::Object& s = t_.app().createObject("Sprite");
    auto& sprite = s.add<host::SpriteRenderer>();
    std::string err;
    sprite.setPicture(host::findPicture(t_.app(), "maptest/blue", err));
    auto& r = layer(1, 1, 0.25f, {-0.125f, -0.125f});
    r.setCell(0, 0, {kRedTile});
    struct Case {
        const char* layer;
        int order;
        ScreenImage::Pixel centre;
    };
    for (Case c : {Case{"Default", -1, kBlue}, Case{"Default", 1, kRed}, Case{"Default", 0, kRed},
                   Case{"Background", 5, kBlue}, Case{"Foreground", -5, kRed}}) {
        host::SortingLayer sorting;
        ASSERT_TRUE(host::findSortingLayer(t_.app().settings(), c.layer, sorting));
        r.setSortingLayer(sorting);
        r.setOrderInLayer(c.order);
        t_.step();
        // At the same layer and order, the newer one (the tiles) is drawn last.
        EXPECT_EQ(screenOf(t_).at(32, 32), c.centre) << c.layer << " " << c.order;
    }
}

TEST_F(TileDraw, OnlyTheCellsInViewAreDrawn) {
    auto& r = layer(200, 60, 0.125f, {-0.2f, -0.2f});
    // Tiles no larger than a cell: no cell beyond the view can reach into it.
    r.setTiles({tile("red")}, 16);
    for (int row = 0; row < 60; ++row)
        for (int column = 0; column < 200; ++column) r.setCell(column, row, {1});
    struct Case {
        host::Vec2 camera;
        float halfHeight;
        std::size_t drawn;
    };
    for (Case c : {Case{{0, 0}, 0.125f, 9}, Case{{12.5f, 3.75f}, 0.125f, 9}, Case{{-5, 0}, 0.125f, 0},
                   Case{{0, 50}, 0.125f, 0}, Case{{12.3f, 3.55f}, 40, 12000}}) {
        camera_->object().transform().setPosition({c.camera, -10});
        camera_->setOrthographicSize(c.halfHeight);
        t_.step();
        EXPECT_EQ(tilesDrawn(), c.drawn) << c.camera.x << ", " << c.camera.y;
    }
}

TEST_F(TileDraw, ATileLargerThanItsCellIsDrawnWhenOnlyItsOverhangIsInView) {
    // The whole 8 x 8 sheet as one tile of 0.5 units, in a cell of 0.125 whose corner lies
    // below and left of the view: only its top-right corner shows, in the screen's bottom left.
    auto& r = layer(4, 4, 0.125f, {-0.6f, -0.6f});
    r.setCell(0, 3, {kWholeSheet});
    t_.step();
    EXPECT_EQ(tilesDrawn(), 1u);
    ScreenImage img = screenOf(t_);
    EXPECT_EQ(img.at(2, 61), kRed);
    EXPECT_EQ(img.at(10, 61), kBlack);
}

TEST_F(TileDraw, AHiddenLayerDrawsNothingAndItsColourTintsIt) {
    auto& r = layer(1, 1, 0.25f, {-0.125f, -0.125f});
    r.setCell(0, 0, {kQuad});
    r.setEnabled(false);
    EXPECT_EQ(quarters(), (std::vector{kBlack, kBlack, kBlack, kBlack}));
    r.setEnabled(true);
    r.setColor({1, 1, 1, 0.5f});
    auto q = quarters();
    EXPECT_NEAR(q[3].r, 128, 2);
    EXPECT_NEAR(q[3].g, 128, 2);
    r.setColor({0, 1, 0, 1});
    EXPECT_EQ(quarters()[3], kGreen);
}

TEST_F(TileDraw, ATurnedCameraTurnsTheTiles) {
    auto& r = layer(2, 2, 0.125f, {-0.125f, -0.125f});
    r.setCell(0, 0, {kRedTile});
    r.setCell(1, 0, {kGreenTile});
    r.setCell(0, 1, {kBlueTile});
    camera_->object().transform().setRotation(180);
    EXPECT_EQ(quarters(), (std::vector{kBlack, kBlue, kGreen, kRed}));
}

TEST_F(TileDraw, ATileZoomedPastAnyScreenIsLeftOut) {
    // A unit is more screen pixels than an int holds: the tile's edges would lie billions
    // of billions of pixels off the screen. It is left out (SDL would make a surface its
    // size), and so is one merely larger than the largest drawn picture.
    auto& r = layer(3, 3, 0.125f, {-0.1875f, -0.1875f});
    r.setTiles({tile("red")}, 16);
    r.setCell(1, 1, {1});
    struct Case {
        float halfHeight;
        std::size_t drawn;
    };
    // 64 screen pixels over 2 * halfHeight units; the tile is 0.125 units.
    for (Case c : {Case{1e-30f, 0}, Case{0.0004f, 0}, Case{0.0625f, 1}}) {
        camera_->setOrthographicSize(c.halfHeight);
        quarters();
        EXPECT_EQ(tilesDrawn(), c.drawn) << c.halfHeight;
    }
    EXPECT_EQ(quarters(), std::vector<ScreenImage::Pixel>(4, kRed));
}
