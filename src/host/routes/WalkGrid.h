#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Vec.h"

namespace host {

// The walkable cells of a level: a grid laid over its obstacles, a cell blocked where an
// obstacle box widened by the agent's clearance overlaps it. Built once per level, it also
// knows for every cell the moves that leave it (8 neighbours, never across a blocked
// corner), which walkable region it belongs to, and its nearest walkable cell, so that a
// search never has to find these out.
//
// Cells are addressed by an index into arrays that carry a blocked border of one cell, so
// that a neighbour of any real cell is always a valid index.
class WalkGrid {
public:
    struct Box {
        Vec2 min, max;
    };
    struct Options {
        float cellSize = 0.5f;
        float clearance = 0.25f;
        // Free space kept around the level's geometry.
        float margin = 2;
        // A level that would need more cells gets coarser ones.
        std::size_t maxCells = 1000000;
    };

    // Neighbour directions: E, W, N, S, NE, NW, SE, SW.
    static constexpr int kDx[8] = {1, -1, 0, 0, 1, -1, 1, -1};
    static constexpr int kDy[8] = {0, 0, 1, -1, 1, 1, -1, -1};

    // An empty grid: no level geometry at all.
    WalkGrid() = default;
    // Over the boxes; `note` receives a remark when the cells had to grow.
    static WalkGrid build(const std::vector<Box>& boxes, const Options& options, std::string* note = nullptr);
    // A grid of width x height cells given directly, row by row from the bottom (tests, tools).
    static WalkGrid fromCells(int width, int height, float cellSize, Vec2 origin, const std::vector<bool>& blocked);

    bool empty() const { return width_ == 0; }
    int width() const { return width_; }
    int height() const { return height_; }
    float cellSize() const { return cellSize_; }
    Vec2 origin() const { return origin_; }
    std::size_t walkableCount() const { return walkable_; }

    // ---- by index
    std::size_t indexCount() const { return moves_.size(); }
    int stride() const { return width_ + 2; }
    int index(int x, int y) const { return (y + 1) * stride() + (x + 1); }
    int cellX(int i) const { return cx_[static_cast<std::size_t>(i)]; }
    int cellY(int i) const { return cy_[static_cast<std::size_t>(i)]; }
    bool walkable(int i) const { return region_[static_cast<std::size_t>(i)] != 0; }
    // Bit d set: the move in direction d leaves this cell for a walkable one.
    std::uint8_t moves(int i) const { return moves_[static_cast<std::size_t>(i)]; }
    // Walkable cells reach each other exactly when their regions are equal; 0 when blocked.
    int region(int i) const { return region_[static_cast<std::size_t>(i)]; }
    // The cell itself when walkable, else the nearest walkable one; -1 when there is none.
    int nearestWalkable(int i) const { return nearest_[static_cast<std::size_t>(i)]; }
    int offset(int direction) const { return kDx[direction] + kDy[direction] * stride(); }

    // ---- by position
    // The cell under a point, clamped into the grid; `inside` tells whether it needed none.
    // -1 for a point that is not finite.
    int cellAt(Vec2 p, bool* inside = nullptr) const;
    Vec2 centre(int i) const;
    // Whether the segment crosses walkable cells only; passing exactly through a corner
    // needs both cells beside it. Both ends must lie inside the grid.
    bool clearLine(Vec2 a, Vec2 b) const;

private:
    // Works out the moves, regions and nearest walkable cells from the blocked cells, given
    // row by row.
    void finish(const std::vector<bool>& blocked);
    // Sets the cell coordinates of every index and counts the walkable cells; the result
    // holds 1 at a walkable index, 0 at a blocked one and on the border.
    std::vector<std::uint8_t> openCells(const std::vector<bool>& blocked);
    void findMoves(const std::vector<std::uint8_t>& open);
    std::uint8_t movesFrom(std::size_t i, const std::vector<std::uint8_t>& open) const;
    void findRegions(const std::vector<std::uint8_t>& open);
    void floodRegion(std::int32_t start, int label, std::vector<std::int32_t>& queue);
    void findNearestWalkable(const std::vector<std::uint8_t>& open);
    // One cell of the flood hands its nearest walkable cell on to its neighbours.
    void spreadNearest(int at, std::vector<std::int32_t>& ring, std::vector<std::int32_t>& queue);
    long squaredDistance(int a, int b) const;

    int width_ = 0;
    int height_ = 0;
    float cellSize_ = 1;
    Vec2 origin_;
    std::size_t walkable_ = 0;
    std::vector<std::uint8_t> moves_;
    std::vector<std::int32_t> region_;
    std::vector<std::int32_t> nearest_;
    std::vector<std::int32_t> cx_, cy_;
};

}  // namespace host
