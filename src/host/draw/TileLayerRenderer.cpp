/*
 * Holds a tile layer's cells, tile table and image list for the drawing service, with which it is
 * registered between onAdded and onRemoved. Cells point to tiles by number and tiles to images by
 * index, so setTiles rebuilds both tables together but leaves the cells alone. Since setGrid
 * empties the cells, it has to come before setCell.
 */
#include "host/draw/TileLayerRenderer.h"

#include <algorithm>
#include <map>

#include "host/core/App.h"
#include "host/draw/Draw.h"

namespace host {

namespace {
// 4096 x 4096 cells: far beyond any level, small enough that a bad size cannot eat memory.
constexpr std::size_t kMaxCells = std::size_t{1} << 24;
}  // namespace

void TileLayerRenderer::setGrid(int columns, int rows, Vec2 cellSize) {
    columns = std::max(columns, 0);
    rows = std::max(rows, 0);
    // Multiplied as size_t, once negatives are zero, so the product does not overflow int. 5000 x
    // 5000 is 25,000,000 cells, over the limit of 16,777,216, and leaves an empty grid.
    if (static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows) > kMaxCells) columns = rows = 0;
    columns_ = columns;
    rows_ = rows;
    cellSize_ = cellSize;
    cells_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), Cell{});
}

void TileLayerRenderer::setTiles(const std::vector<TileImage>& tiles, float pixelsPerUnit) {
    pixelsPerUnit_ = pixelsPerUnit > 0 ? pixelsPerUnit : 32;
    tiles_.clear();
    images_.clear();
    std::map<std::string, std::uint32_t, std::less<>> index;
    for (const TileImage& t : tiles) {
        // emplace keeps the entry of a path already seen, so tiles on paths a, b, a get images 0,
        // 1, 0.
        auto [it, fresh] = index.emplace(t.image, static_cast<std::uint32_t>(images_.size()));
        if (fresh) images_.push_back(t.image);
        tiles_.push_back({it->second, t.region});
    }
    measureOverhang();
}

void TileLayerRenderer::measureOverhang() {
    int widest = 0, tallest = 0;
    for (const Tile& t : tiles_) {
        // A diagonally flipped tile lies on its side.
        widest = std::max({widest, t.region.width, t.region.height});
        tallest = std::max({tallest, t.region.height, t.region.width});
    }
    // A 48 pixel tile at 32 pixels per unit is 1.5 units, 0.5 beyond a cell of 1.
    overhang_ = {std::max(0.0f, static_cast<float>(widest) / pixelsPerUnit_ - cellSize_.x),
                 std::max(0.0f, static_cast<float>(tallest) / pixelsPerUnit_ - cellSize_.y)};
}

void TileLayerRenderer::setCell(int column, int row, Cell cell) {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return;
    cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)] = cell;
}

TileLayerRenderer::Cell TileLayerRenderer::cell(int column, int row) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return {};
    return cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
}

void TileLayerRenderer::onAdded() {
    SortingLayer resolved;
    if (findSortingLayer(app().settings(), layer_.name, resolved)) layer_ = std::move(resolved);
    // setGrid changes the cell size without measuring, so the overhang is worked out again here.
    measureOverhang();
    draw_ = app().service<Draw>();
    if (draw_) draw_->add(*this);
}

void TileLayerRenderer::onRemoved() {
    if (draw_) draw_->remove(*this);
    draw_ = nullptr;
}

}  // namespace host
