#include "host/routes/GridAStar.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>

#include "host/routes/WalkGrid.h"

namespace host {

namespace {

constexpr float kDiagonal = 1.41421356f;

// Lower f first; among equal f the cell further along (higher g), which keeps a search in
// open space from fanning out over equally good cells.
struct Later {
    template <class T>
    bool operator()(const T& a, const T& b) const {
        return a.f > b.f || (a.f == b.f && a.g < b.g);
    }
};

}  // namespace

GridAStar::Outcome GridAStar::find(const WalkGrid& grid, int start, int goal, std::size_t maxExpansions,
                                   std::vector<int>& cells) {
    cells.clear();
    expanded_ = 0;
    if (start < 0 || goal < 0 || !grid.walkable(start) || !grid.walkable(goal) ||
        grid.region(start) != grid.region(goal))
        return Outcome::Unreachable;
    const std::size_t n = grid.indexCount();
    if (stamp_.size() != n) {
        g_.assign(n, 0);
        parent_.assign(n, -1);
        stamp_.assign(n, 0);
        search_ = 0;
    }
    if (search_ >= 0x7ffffffe) {
        std::fill(stamp_.begin(), stamp_.end(), 0u);
        search_ = 0;
    }
    ++search_;
    const std::uint32_t seen = search_ * 2, closed = search_ * 2 + 1;

    int offsets[8];
    for (int d = 0; d < 8; ++d) offsets[d] = grid.offset(d);
    const float cost[8] = {1, 1, 1, 1, kDiagonal, kDiagonal, kDiagonal, kDiagonal};
    const int gx = grid.cellX(goal), gy = grid.cellY(goal);
    auto estimate = [&](int c) {
        float dx = static_cast<float>(std::abs(grid.cellX(c) - gx));
        float dy = static_cast<float>(std::abs(grid.cellY(c) - gy));
        return dx + dy + (kDiagonal - 2) * std::min(dx, dy);
    };

    heap_.clear();
    auto us = static_cast<std::size_t>(start);
    stamp_[us] = seen;
    g_[us] = 0;
    parent_[us] = -1;
    heap_.push_back({estimate(start), 0, start});
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), Later{});
        const Open top = heap_.back();
        heap_.pop_back();
        const int at = top.cell;
        const auto ua = static_cast<std::size_t>(at);
        // An older entry of a cell that was since reached more cheaply.
        if (stamp_[ua] == closed || top.g > g_[ua]) continue;
        stamp_[ua] = closed;
        if (at == goal) {
            for (int c = goal; c >= 0; c = parent_[static_cast<std::size_t>(c)]) cells.push_back(c);
            std::reverse(cells.begin(), cells.end());
            return Outcome::Found;
        }
        if (++expanded_ > maxExpansions) return Outcome::LimitReached;
        const float gAt = g_[ua];
        for (std::uint8_t m = grid.moves(at); m; m = static_cast<std::uint8_t>(m & (m - 1))) {
            const int d = std::countr_zero(m);
            const int to = at + offsets[d];
            const auto ut = static_cast<std::size_t>(to);
            const std::uint32_t st = stamp_[ut];
            if (st == closed) continue;
            const float g = gAt + cost[d];
            if (st == seen && g >= g_[ut]) continue;
            stamp_[ut] = seen;
            g_[ut] = g;
            parent_[ut] = at;
            heap_.push_back({g + estimate(to), g, to});
            std::push_heap(heap_.begin(), heap_.end(), Later{});
        }
    }
    return Outcome::Unreachable;
}

}  // namespace host
