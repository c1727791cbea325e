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

constexpr std::uint8_t kNoDirection = 8;

// For a cell entered in direction `entered` from a cell with the moves `moves`: the moves
// out of it that lead back to that cell or to one of its own neighbours. Those neighbours
// were offered when it was expanded, at most as dear as through this cell (one move is
// never dearer than two round it), so they need no second look. Offering them would find
// nothing cheaper: leaving them out changes no search's outcome, only its work.
struct Covered {
    std::uint8_t mask[8][256] = {};
    constexpr Covered() {
        for (int entered = 0; entered < 8; ++entered)
            for (int moves = 0; moves < 256; ++moves)
                for (int d = 0; d < 8; ++d) {
                    // Where the move d lands, seen from the cell entered from.
                    const int x = WalkGrid::kDx[entered] + WalkGrid::kDx[d];
                    const int y = WalkGrid::kDy[entered] + WalkGrid::kDy[d];
                    bool covered = x == 0 && y == 0;
                    for (int e = 0; e < 8; ++e)
                        if ((moves >> e & 1) && WalkGrid::kDx[e] == x && WalkGrid::kDy[e] == y) covered = true;
                    if (covered) mask[entered][moves] = static_cast<std::uint8_t>(mask[entered][moves] | (1 << d));
                }
    }
};
constexpr Covered kCovered;

}  // namespace

void GridAStar::rise(std::size_t i, Entry e) {
    Entry* h = heap_.data();
    std::int32_t* slot = slots_.data();
    while (i > 0) {
        const std::size_t up = (i - 1) / kArity;
        if (h[up] < e) break;
        h[i] = h[up];
        slot[cellOf(h[i])] = static_cast<std::int32_t>(i);
        i = up;
    }
    h[i] = e;
    slot[cellOf(e)] = static_cast<std::int32_t>(i);
}

void GridAStar::push(Entry e) {
    const std::size_t i = size_++;
    if (heap_.size() < size_ + kArity) heap_.resize(2 * size_ + kArity, kNoEntry);
    rise(i, e);
}

GridAStar::Entry GridAStar::pop() {
    Entry* h = heap_.data();
    std::int32_t* slot = slots_.data();
    const Entry top = h[0];
    const std::size_t n = --size_;
    const Entry last = h[n];
    h[n] = kNoEntry;
    if (n == 0) return top;
    // The hole goes down to a leaf along the smallest children, then the last entry climbs
    // back from there: it rarely climbs far, and the way down then needs no comparison
    // with it.
    std::size_t i = 0;
    for (std::size_t c = 1; c < n; c = kArity * i + 1) {
        const std::size_t a = h[c + 1] < h[c] ? c + 1 : c;
        const std::size_t b = h[c + 3] < h[c + 2] ? c + 3 : c + 2;
        const std::size_t m = h[b] < h[a] ? b : a;
        h[i] = h[m];
        slot[cellOf(h[i])] = static_cast<std::int32_t>(i);
        i = m;
    }
    rise(i, last);
    return top;
}

GridAStar::Outcome GridAStar::find(const WalkGrid& grid, int start, int goal, std::size_t maxExpansions,
                                   std::vector<int>& cells) {
    cells.clear();
    expanded_ = 0;
    if (start < 0 || goal < 0 || !grid.walkable(start) || !grid.walkable(goal) ||
        grid.region(start) != grid.region(goal))
        return Outcome::Unreachable;
    if (reached_.size() != grid.indexCount()) {
        reached_.assign(grid.indexCount(), 0);
        entered_.assign(grid.indexCount(), kNoDirection);
        slots_.assign(grid.indexCount(), 0);
        search_ = 0;
    }
    if (search_ >= kLastSearch) {
        std::fill(reached_.begin(), reached_.end(), 0);
        search_ = 0;
    }
    ++search_;
    const std::uint64_t base = std::uint64_t{search_} << kCostBits;
    // A cell's record for a cost g of this search; the larger record is the cheaper one, and
    // any record of this search is larger than one left by an earlier search.
    auto record = [base](std::uint64_t g) { return base | (kCostMask - g); };

    int offsets[8];
    for (int d = 0; d < 8; ++d) offsets[d] = grid.offset(d);
    constexpr std::uint64_t cost[8] = {kStep, kStep, kStep, kStep, kDiagonal, kDiagonal, kDiagonal, kDiagonal};
    const int gx = grid.cellX(goal), gy = grid.cellY(goal);
    auto estimate = [gx, gy](int x, int y) {
        const auto dx = static_cast<std::uint64_t>(std::abs(x - gx));
        const auto dy = static_cast<std::uint64_t>(std::abs(y - gy));
        const std::uint64_t lo = std::min(dx, dy), hi = std::max(dx, dy);
        return kStep * hi + (kDiagonal - kStep) * lo;
    };

    std::uint64_t* reached = reached_.data();
    std::uint8_t* entered = entered_.data();
    // What the last search left open goes, so that every slot past the last entry is empty.
    std::fill_n(heap_.begin(), size_, kNoEntry);
    size_ = 0;
    reached[start] = record(0);
    entered[start] = kNoDirection;
    const std::uint64_t h0 = estimate(grid.cellX(start), grid.cellY(start));
    Entry next = entryOf(keyOf(h0, h0), start);
    for (;;) {
        // A child that comes before the entry it grew from comes before everything still
        // open, so the best such child is taken next without a trip through the heap.
        Entry e = next;
        if (size_ > 0 && heap_[0] < e)
            e = pop();
        else if (e != kNoEntry)
            next = kNoEntry;
        else
            break;
        const auto at = static_cast<std::int32_t>(cellOf(e));
        const int ax = grid.cellX(at), ay = grid.cellY(at);
        const std::uint64_t gAt = kCostMask - (reached[at] & kCostMask);
        if (at == goal) {
            int c = goal;
            for (; entered[c] != kNoDirection; c -= offsets[entered[c]]) cells.push_back(c);
            cells.push_back(c);
            std::reverse(cells.begin(), cells.end());
            return Outcome::Found;
        }
        if (++expanded_ > maxExpansions) return Outcome::LimitReached;
        unsigned moves = grid.moves(at);
        if (const std::uint8_t from = entered[at]; from != kNoDirection)
            moves &= ~unsigned{kCovered.mask[from][grid.moves(at - offsets[from])]};
        for (unsigned m = moves; m; m &= m - 1) {
            const int d = std::countr_zero(m);
            const int to = at + offsets[d];
            const std::uint64_t g = gAt + cost[d];
            const std::uint64_t r = record(g);
            const std::uint64_t was = reached[to];
            if (r <= was) continue;
            reached[to] = r;
            entered[to] = static_cast<std::uint8_t>(d);
            const std::uint64_t h = estimate(ax + WalkGrid::kDx[d], ay + WalkGrid::kDy[d]);
            Entry child = entryOf(keyOf(g + h, h), to);
            if (was >= base) {
                // Reached before in this search and not expanded since (an expanded cell is
                // never reached more cheaply), so its entry is in the heap and moves up. The
                // child held back is not: its f is the least there is, and a cheaper way to
                // it would have a smaller f still.
                rise(static_cast<std::size_t>(slots_[static_cast<std::size_t>(to)]), child);
                continue;
            }
            if (child < e && child < next) std::swap(child, next);
            if (child != kNoEntry) push(child);
        }
    }
    return Outcome::Unreachable;
}

}  // namespace host
