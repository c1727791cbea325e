#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Vec.h"
#include "host/draw/Rect.h"
#include "host/draw/SortingLayer.h"

namespace host {

class Draw;

// One tile's picture: a region of a PNG (pixels from its top left), by asset path.
struct TileImage {
    std::string image;
    PixelRect region;
};

// Draws a grid of tiles (a level's tile layer) in one go, in the drawing order of the
// sprites: sorting layer, then order in layer, then farther first, then older first. Only
// the cells the camera sees are visited, so a big level costs what its visible part costs.
//
// The grid's bottom-left corner sits on the object's world position; row 0 is the top
// row. A tile is drawn with its bottom-left corner on its cell's, at its own size in
// pixels over `pixelsPerUnit`, so a tile larger than a cell reaches up and to the right.
// The object's rotation and scale are not applied.
class TileLayerRenderer : public Component {
public:
    // Flips of one cell, as a level editor saves them: the diagonal flip (swapping x and y)
    // comes first, then the horizontal, then the vertical one.
    enum Flip : std::uint8_t { kFlipX = 1, kFlipY = 2, kFlipDiagonal = 4 };
    struct Cell {
        std::uint32_t tile = 0;  // 1 + an index into tiles(); 0 is an empty cell
        std::uint8_t flips = 0;
        bool operator==(const Cell&) const = default;
    };

    // Clears every cell. Sizes below zero count as zero.
    void setGrid(int columns, int rows, Vec2 cellSize);
    void setTiles(const std::vector<TileImage>& tiles, float pixelsPerUnit = 32);
    // Outside the grid: nothing happens / an empty cell.
    void setCell(int column, int row, Cell cell);
    Cell cell(int column, int row) const;

    int columns() const { return columns_; }
    int rows() const { return rows_; }
    Vec2 cellSize() const { return cellSize_; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    std::size_t tileCount() const { return tiles_.size(); }

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    const SortingLayer& sortingLayer() const { return layer_; }
    void setSortingLayer(SortingLayer layer) { layer_ = std::move(layer); }
    int orderInLayer() const { return order_; }
    void setOrderInLayer(int order) { order_ = order; }

    void onAdded() override;
    void onRemoved() override;

    // ---- used by the drawing service
    struct Tile {
        std::uint32_t image;  // index into images()
        PixelRect region;
    };
    const std::vector<Tile>& tiles() const { return tiles_; }
    const std::vector<std::string>& images() const { return images_; }
    const std::vector<Cell>& cells() const { return cells_; }
    // How far the largest tile reaches beyond its cell (right, up), in world units.
    Vec2 overhang() const { return overhang_; }
    std::uint64_t drawSequence() const { return sequence_; }

private:
    friend class Draw;
    void measureOverhang();

    int columns_ = 0, rows_ = 0;
    Vec2 cellSize_{1, 1};
    float pixelsPerUnit_ = 32;
    std::vector<Cell> cells_;
    std::vector<Tile> tiles_;
    std::vector<std::string> images_;
    Vec2 overhang_{};
    Color color_{1, 1, 1, 1};
    SortingLayer layer_;
    int order_ = 0;

    Draw* draw_ = nullptr;
    std::uint64_t sequence_ = 0;
};

}  // namespace host
