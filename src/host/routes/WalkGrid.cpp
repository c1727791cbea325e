/*
 * Lays a grid of cells over obstacle boxes, or takes its cells ready-made, and answers questions
 * about points and straight lines on it. build and fromCells set the size, cell size and origin
 * first and then call finish, which derives the per-index arrays from the blocked cells. Input
 * that cannot make a grid gives an empty one, for which cellAt returns -1. Blocked cells come in
 * as plain rows without a border, while the stored arrays have one, so the two kinds of index must
 * not be mixed.
 */
#include "host/routes/WalkGrid.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

namespace host {

namespace {
// Box edges that fall on a cell boundary up to rounding do not reach into the next cell.
constexpr float kEdge = 1e-4f;
}  // namespace

WalkGrid WalkGrid::build(const std::vector<Box>& given, const Options& options, std::string* note) {
    WalkGrid g;
    // A box with a coordinate at infinity or NaN (a body flung away by runaway numbers)
    // has no cells to block; left in, it would stretch the grid past any size.
    std::vector<Box> boxes;
    boxes.reserve(given.size());
    for (const Box& b : given)
        if (std::isfinite(b.min.x) && std::isfinite(b.min.y) && std::isfinite(b.max.x) && std::isfinite(b.max.y))
            boxes.push_back(b);
    if (boxes.empty()) return g;
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (const Box& b : boxes) {
        lo = {std::min(lo.x, b.min.x), std::min(lo.y, b.min.y)};
        hi = {std::max(hi.x, b.max.x), std::max(hi.y, b.max.y)};
    }
    // Cells of no size, of NaN or of infinite size cannot tile anything, and a margin of
    // NaN or infinity keeps nothing sensible free: the usual sizes then.
    float cs = options.cellSize > 0 && std::isfinite(options.cellSize) ? options.cellSize : Options{}.cellSize;
    const float margin = std::isfinite(options.margin) ? std::max(0.0f, options.margin) : Options{}.margin;
    // Snaps the origin down to a multiple of c and tells whether the cells are few enough. One box
    // from 0 to 1 with cells of 0.5 and a margin of 2 puts the origin at -2 and needs ceil(5 / 0.5
    // - kEdge) = 10 cells across; without kEdge, a quotient rounded to just above 10 would give
    // 11.
    auto fit = [&](float c, int& w, int& h, Vec2& origin) {
        origin = {std::floor((lo.x - margin) / c) * c, std::floor((lo.y - margin) / c) * c};
        double wd = std::ceil((hi.x + margin - origin.x) / c - kEdge);
        double hd = std::ceil((hi.y + margin - origin.y) / c - kEdge);
        // NaN (cells grown past float's range) counts as too many cells.
        w = static_cast<int>(wd >= 1 ? std::min(wd, 1e9) : wd == wd ? 1.0 : 1e9);
        h = static_cast<int>(hd >= 1 ? std::min(hd, 1e9) : hd == hd ? 1.0 : 1e9);
        return std::isfinite(origin.x) && std::isfinite(origin.y) &&
               static_cast<double>(w) * h <= static_cast<double>(options.maxCells);
    };
    int w = 0, h = 0;
    Vec2 origin;
    bool grew = false;
    // Each doubling cuts the count to about a quarter. A maxCells of 0 is never met, since each
    // side is at least 1, and ends in the empty grid.
    while (!fit(cs, w, h, origin)) {
        // Past float's range no cell size fits: no grid, rather than a search for one forever.
        if (!std::isfinite(cs * 2)) return g;
        cs *= 2;
        grew = true;
    }
    if (grew && note)
        *note = "the level needs more than " + std::to_string(options.maxCells) + " cells of " +
                std::to_string(options.cellSize) + " units; its cells are " + std::to_string(cs) + " units instead";

    g.width_ = w;
    g.height_ = h;
    g.cellSize_ = cs;
    g.origin_ = origin;
    std::vector<bool> blocked(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), false);
    const float c = std::isfinite(options.clearance) ? std::max(0.0f, options.clearance) : 0.0f;
    // A box's edge in cells, held inside the grid before it becomes an int.
    auto cellEdge = [](float v, int count) {
        // NaN and negative edges become 0, so a clearance wider than the margin cannot reach
        // outside the grid. The upper edges are exclusive, which makes count itself a proper
        // result.
        return v > 0 ? static_cast<int>(std::min(static_cast<double>(v), static_cast<double>(count))) : 0;
    };
    for (const Box& b : boxes) {
        // Lower edges round down and upper edges up, so a cell covered in part is blocked whole.
        // With the origin at -2, cells of 0.5 and a clearance of 0.25, a box from 0 to 1 spans 3.5
        // to 6.5 and blocks cells 3 to 6.
        int x0 = cellEdge(std::floor((b.min.x - c - origin.x) / cs + kEdge), w);
        int x1 = cellEdge(std::ceil((b.max.x + c - origin.x) / cs - kEdge), w);
        int y0 = cellEdge(std::floor((b.min.y - c - origin.y) / cs + kEdge), h);
        int y1 = cellEdge(std::ceil((b.max.y + c - origin.y) / cs - kEdge), h);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) blocked[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] = true;
    }
    g.finish(blocked);
    return g;
}

WalkGrid WalkGrid::fromCells(int width, int height, float cellSize, Vec2 origin, const std::vector<bool>& blocked) {
    WalkGrid g;
    if (width <= 0 || height <= 0 || blocked.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return g;
    g.width_ = width;
    g.height_ = height;
    g.cellSize_ = cellSize;
    g.origin_ = origin;
    g.finish(blocked);
    return g;
}

// The order matters: openCells sets the coordinates that findNearestWalkable measures with, and
// findRegions floods along the moves stored by findMoves. walkable() reads the regions, so it
// cannot be used before they are done.
void WalkGrid::finish(const std::vector<bool>& blocked) {
    const std::vector<std::uint8_t> open = openCells(blocked);
    findMoves(open);
    findRegions(open);
    findNearestWalkable(open);
}

std::vector<std::uint8_t> WalkGrid::openCells(const std::vector<bool>& blocked) {
    // The border adds two columns and two rows: a grid of 10 by 10 has a stride of 12 and 144
    // entries, with cell (0, 0) at index 13. Border entries keep -1 as their coordinates.
    const std::size_t n = static_cast<std::size_t>(stride()) * static_cast<std::size_t>(height_ + 2);
    std::vector<std::uint8_t> open(n, 0);
    cx_.assign(n, -1);
    cy_.assign(n, -1);
    walkable_ = 0;
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            auto i = static_cast<std::size_t>(index(x, y));
            cx_[i] = x;
            cy_[i] = y;
            if (!blocked[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)]) {
                open[i] = 1;
                ++walkable_;
            }
        }
    return open;
}

void WalkGrid::findMoves(const std::vector<std::uint8_t>& open) {
    moves_.assign(open.size(), 0);
    for (std::size_t i = 0; i < open.size(); ++i)
        if (open[i]) moves_[i] = movesFrom(i, open);
}

std::uint8_t WalkGrid::movesFrom(std::size_t i, const std::vector<std::uint8_t>& open) const {
    const auto at = static_cast<std::ptrdiff_t>(i);
    std::uint8_t m = 0;
    // Directions 0 to 3 are straight, 4 to 7 diagonal. Direction 4 (NE) sets its bit, 16, only
    // when the cells to the NE, E and N are all open.
    for (int d = 0; d < 8; ++d) {
        if (!open[static_cast<std::size_t>(at + offset(d))]) continue;
        // A diagonal step needs both cells beside it: agents do not squeeze past corners.
        if (d >= 4 && (!open[static_cast<std::size_t>(at + kDx[d])] ||
                       !open[static_cast<std::size_t>(at + kDy[d] * stride())]))
            continue;
        m = static_cast<std::uint8_t>(m | (1u << d));
    }
    return m;
}

// Moves are symmetric, so a flood over them finds what reaches what.
void WalkGrid::findRegions(const std::vector<std::uint8_t>& open) {
    region_.assign(open.size(), 0);
    std::vector<std::int32_t> queue;
    queue.reserve(walkable_);
    int label = 0;
    for (std::size_t i = 0; i < open.size(); ++i)
        if (open[i] && !region_[i]) floodRegion(static_cast<std::int32_t>(i), ++label, queue);
}

void WalkGrid::floodRegion(std::int32_t start, int label, std::vector<std::int32_t>& queue) {
    region_[static_cast<std::size_t>(start)] = label;
    queue.clear();
    queue.push_back(start);
    for (std::size_t q = 0; q < queue.size(); ++q) {
        int at = queue[q];
        // m & (m - 1) drops the lowest set bit, so the loop runs once per move: 20 (bits 2 and 4)
        // gives N, then NE, then stops.
        for (std::uint8_t m = moves_[static_cast<std::size_t>(at)]; m; m = static_cast<std::uint8_t>(m & (m - 1))) {
            int to = at + offset(std::countr_zero(m));
            if (region_[static_cast<std::size_t>(to)]) continue;
            region_[static_cast<std::size_t>(to)] = label;
            queue.push_back(to);
        }
    }
}

// A flood outwards from all walkable cells at once, ring by ring; of the candidates in the
// first ring that reaches a cell, the closest in a straight line wins.
void WalkGrid::findNearestWalkable(const std::vector<std::uint8_t>& open) {
    const std::size_t n = open.size();
    nearest_.assign(n, -1);
    std::vector<std::int32_t> ring(n, -1);
    std::vector<std::int32_t> queue;
    queue.reserve(walkable_);
    for (std::size_t i = 0; i < n; ++i)
        if (open[i]) {
            nearest_[i] = static_cast<std::int32_t>(i);
            ring[i] = 0;
            queue.push_back(static_cast<std::int32_t>(i));
        }
    for (std::size_t q = 0; q < queue.size(); ++q) spreadNearest(queue[q], ring, queue);
}

void WalkGrid::spreadNearest(int at, std::vector<std::int32_t>& ring, std::vector<std::int32_t>& queue) {
    const auto ua = static_cast<std::size_t>(at);
    // The queue holds the rings in order, so a whole ring is handled before the next one passes
    // its answers on, and nearest_ at the giving cell is final by then. Blocked cells pass it on
    // too: the distance ignores walls.
    for (int d = 0; d < 8; ++d) {
        const int to = at + offset(d);
        const auto ut = static_cast<std::size_t>(to);
        if (cx_[ut] < 0) continue;  // the border
        if (ring[ut] < 0) {
            ring[ut] = ring[ua] + 1;
            nearest_[ut] = nearest_[ua];
            queue.push_back(to);
        } else if (ring[ut] == ring[ua] + 1 && squaredDistance(nearest_[ua], to) < squaredDistance(nearest_[ut], to)) {
            nearest_[ut] = nearest_[ua];
        }
    }
}

// Measured in cells and left squared, since the results are only compared. Both indexes must be
// real cells, as the border has no coordinates.
long WalkGrid::squaredDistance(int a, int b) const {
    const long dx = cx_[static_cast<std::size_t>(a)] - cx_[static_cast<std::size_t>(b)];
    const long dy = cy_[static_cast<std::size_t>(a)] - cy_[static_cast<std::size_t>(b)];
    return dx * dx + dy * dy;
}

int WalkGrid::cellAt(Vec2 p, bool* inside) const {
    if (inside) *inside = false;
    if (empty() || !std::isfinite(p.x) || !std::isfinite(p.y)) return -1;
    float fx = (p.x - origin_.x) / cellSize_;
    float fy = (p.y - origin_.y) / cellSize_;
    bool in = fx >= 0 && fy >= 0 && fx < static_cast<float>(width_) && fy < static_cast<float>(height_);
    if (inside) *inside = in;
    // Clamped while still a float, so that a far-off point cannot overflow the int. With the
    // origin at -2, cells of 0.5 and 10 columns, x = 3.2 gives 10.4, which counts as outside and
    // lands in column 9.
    int x = static_cast<int>(std::clamp(std::floor(fx), 0.0f, static_cast<float>(width_ - 1)));
    int y = static_cast<int>(std::clamp(std::floor(fy), 0.0f, static_cast<float>(height_ - 1)));
    return index(x, y);
}

Vec2 WalkGrid::centre(int i) const {
    return {origin_.x + (static_cast<float>(cellX(i)) + 0.5f) * cellSize_,
            origin_.y + (static_cast<float>(cellY(i)) + 0.5f) * cellSize_};
}

// Walks from cell to cell along the segment. nextX and nextY are the fractions of it at which the
// next column and row begin, and the smaller one is crossed first. From (0.5, 0.5) to (3.5, 1.5)
// in cells, nextX starts at 0.167 and grows by 0.333 while nextY is 0.5: the walk enters (1, 0),
// meets a corner at 0.5, steps to (2, 1) and ends in (3, 1).
bool WalkGrid::clearLine(Vec2 a, Vec2 b) const {
    bool inA = false, inB = false;
    int from = cellAt(a, &inA);
    int to = cellAt(b, &inB);
    // The inside flags are tested first because cellAt gives -1 for a point that is not finite,
    // and walkable must not be handed that index.
    if (!inA || !inB || !walkable(from) || !walkable(to)) return false;
    const float ax = (a.x - origin_.x) / cellSize_, ay = (a.y - origin_.y) / cellSize_;
    const float dx = (b.x - a.x) / cellSize_, dy = (b.y - a.y) / cellSize_;
    int x = cellX(from), y = cellY(from);
    const int ex = cellX(to), ey = cellY(to);
    // Taken from the cells rather than from dx and dy, so an axis that stays within its cell gets
    // an infinite crossing instead of a division by zero.
    const int sx = ex > x ? 1 : (ex < x ? -1 : 0);
    const int sy = ey > y ? 1 : (ey < y ? -1 : 0);
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float stepX = sx ? 1.0f / std::fabs(dx) : inf;
    const float stepY = sy ? 1.0f / std::fabs(dy) : inf;
    float nextX = sx > 0 ? (static_cast<float>(x + 1) - ax) / dx : sx < 0 ? (ax - static_cast<float>(x)) / -dx : inf;
    float nextY = sy > 0 ? (static_cast<float>(y + 1) - ay) / dy : sy < 0 ? (ay - static_cast<float>(y)) / -dy : inf;
    constexpr float kCorner = 1e-5f;
    // Each pass moves at least one axis towards its end and leaves an axis that has arrived alone,
    // so the loop ends even when rounding shifts the crossings.
    while (x != ex || y != ey) {
        const bool needX = x != ex, needY = y != ey;
        if (needX && needY && std::fabs(nextX - nextY) < kCorner) {
            if (!walkable(index(x + sx, y)) || !walkable(index(x, y + sy))) return false;
            x += sx;
            y += sy;
            nextX += stepX;
            nextY += stepY;
        } else if (needX && (!needY || nextX < nextY)) {
            x += sx;
            nextX += stepX;
        } else {
            y += sy;
            nextY += stepY;
        }
        if (!walkable(index(x, y))) return false;
    }
    return true;
}

}  // namespace host
