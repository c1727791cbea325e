#include "host/routes/GridAStar.h"

#include <algorithm>
#include <bit>
#include <cstdlib>

#include "host/routes/WalkGrid.h"

namespace host {

namespace {

constexpr std::uint64_t kStep = 65536;
constexpr std::uint64_t kDiagonal = 92682;

// f stays far below 2^40 on any grid the route service builds (a million cells); the
// estimate goes in 1/256 cells, which is fine enough to break ties up to 65536 cells away.
std::uint64_t keyOf(std::uint64_t f, std::uint64_t h) { return (f << 24) | std::min<std::uint64_t>(h >> 8, 0xFFFFFF); }

}  // namespace

void GridAStar::push(std::uint64_t key, std::int32_t cell) {
    std::size_t i = size_++;
    if (keys_.size() < size_ + 1) {
        keys_.resize(2 * size_ + 1);
        cells_.resize(2 * size_ + 1);
    }
    while (i > 0) {
        std::size_t up = (i - 1) / 2;
        if (keys_[up] <= key) break;
        keys_[i] = keys_[up];
        cells_[i] = cells_[up];
        i = up;
    }
    keys_[i] = key;
    cells_[i] = cell;
    keys_[size_] = kNoKey;
}

std::int32_t GridAStar::pop() {
    const std::int32_t top = cells_[0];
    const std::size_t n = --size_;
    const std::uint64_t lastKey = keys_[n];
    const std::int32_t lastCell = cells_[n];
    keys_[n] = kNoKey;
    if (n == 0) return top;
    // The hole goes down to a leaf along the smaller children, then the last entry climbs
    // back from there: fewer unpredictable branches than stopping on the way down, and the
    // last entry rarely climbs far. The slot past the end holds a key above any other, so
    // a lone last child needs no test; the keys lie apart from the cells, so the way down
    // reads only keys.
    std::size_t i = 0;
    for (std::size_t c = 1; c < n; c = 2 * i + 1) {
        c += keys_[c + 1] < keys_[c] ? 1 : 0;
        keys_[i] = keys_[c];
        cells_[i] = cells_[c];
        i = c;
    }
    while (i > 0) {
        std::size_t up = (i - 1) / 2;
        if (keys_[up] <= lastKey) break;
        keys_[i] = keys_[up];
        cells_[i] = cells_[up];
        i = up;
    }
    keys_[i] = lastKey;
    cells_[i] = lastCell;
    return top;
}

GridAStar::Outcome GridAStar::find(const WalkGrid& grid, int start, int goal, std::size_t maxExpansions,
                                   std::vector<int>& cells) {
    cells.clear();
    expanded_ = 0;
    if (start < 0 || goal < 0 || !grid.walkable(start) || !grid.walkable(goal) ||
        grid.region(start) != grid.region(goal))
        return Outcome::Unreachable;
    if (nodes_.size() != grid.indexCount()) {
        nodes_.assign(grid.indexCount(), Node{0, -1, 0});
        search_ = 0;
    }
    if (search_ >= 0x7ffffffe) {
        for (Node& n : nodes_) n.stamp = 0;
        search_ = 0;
    }
    ++search_;
    const std::uint32_t seen = search_ * 2, closed = search_ * 2 + 1;

    int offsets[8];
    for (int d = 0; d < 8; ++d) offsets[d] = grid.offset(d);
    constexpr std::uint64_t cost[8] = {kStep, kStep, kStep, kStep, kDiagonal, kDiagonal, kDiagonal, kDiagonal};
    const int gx = grid.cellX(goal), gy = grid.cellY(goal);
    auto estimate = [&](int c) {
        const auto dx = static_cast<std::uint64_t>(std::abs(grid.cellX(c) - gx));
        const auto dy = static_cast<std::uint64_t>(std::abs(grid.cellY(c) - gy));
        const std::uint64_t lo = std::min(dx, dy), hi = std::max(dx, dy);
        return kStep * (hi - lo) + kDiagonal * lo;
    };

    Node* nodes = nodes_.data();
    size_ = 0;
    nodes[start] = {0, -1, seen};
    const std::uint64_t h0 = estimate(start);
    push(keyOf(h0, h0), start);
    while (size_ > 0) {
        const int at = pop();
        Node& here = nodes[at];
        // The estimate is consistent, so a cell's cheapest entry pops first; the others
        // find it closed.
        if (here.stamp == closed) continue;
        here.stamp = closed;
        if (at == goal) {
            for (int c = goal; c >= 0; c = nodes[c].parent) cells.push_back(c);
            std::reverse(cells.begin(), cells.end());
            return Outcome::Found;
        }
        if (++expanded_ > maxExpansions) return Outcome::LimitReached;
        const std::uint64_t gAt = here.g;
        for (unsigned m = grid.moves(at); m; m &= m - 1) {
            const int d = std::countr_zero(m);
            const int to = at + offsets[d];
            Node& next = nodes[to];
            const std::uint64_t g = gAt + cost[d];
            if (next.stamp == closed || (next.stamp == seen && g >= next.g)) continue;
            next = {g, at, seen};
            const std::uint64_t h = estimate(to);
            push(keyOf(g + h, h), to);
        }
    }
    return Outcome::Unreachable;
}

}  // namespace host
