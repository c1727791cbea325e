#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class WalkGrid;

// A* over a WalkGrid: 8 neighbours at costs 1 and sqrt(2), the octile distance as the
// estimate, a heap of open cells in which a cell reached again more cheaply moves up
// instead of being entered twice. Its per-cell records carry the number of the search
// that wrote them, so a new search clears nothing.
//
// Costs are whole numbers (a step is 65536, a diagonal 92682, sqrt(2) to six digits), so
// routes of equal length tie exactly and the tie goes to the cell nearer the goal: in open
// space the search then walks straight at it instead of fanning out.
//
// The estimate is consistent, and the search leans on it: a cell once expanded is never
// reached more cheaply, so it needs no mark of its own, and an expanded cell's neighbours
// that its parent had already offered are not looked at again (see GridAStar.cpp).
class GridAStar {
public:
    enum class Outcome { Found, Unreachable, LimitReached };

    // The cells from `start` to `goal` (walkable grid indices), both included, into
    // `cells`. Ends without a route after `maxExpansions` cells have been expanded.
    Outcome find(const WalkGrid& grid, int start, int goal, std::size_t maxExpansions, std::vector<int>& cells);
    std::size_t lastExpansions() const { return expanded_; }

private:
    // Per cell, the number of the search that last reached it (high bits) over the cost it
    // was reached at, stored as kCostMask - g so that a cheaper cost is a larger number:
    // one comparison then tells both "not reached in this search" and "reached dearer".
    static constexpr int kCostBits = 40;
    static constexpr std::uint64_t kCostMask = (std::uint64_t{1} << kCostBits) - 1;
    static constexpr std::uint32_t kLastSearch = (std::uint32_t{1} << (64 - kCostBits)) - 1;
    // The open cells: a heap of four children a node (half as deep as a binary one, and a
    // node's children share a cache line or two), each entry its key (f in the high 40 bits,
    // then the estimate, so that among equal f the cell nearer the goal comes first) over
    // its cell. The cell takes part in the order so that equal keys never leave the choice
    // to the heap's shape: which of two equally short routes is found depends on the grid
    // alone. Slots past the last entry hold an entry above any other, so a node with fewer
    // than four children needs no test.
    __extension__ typedef unsigned __int128 Entry;
    static constexpr Entry kNoEntry = ~Entry{0};
    static Entry entryOf(std::uint64_t key, std::int32_t cell) {
        return (Entry{key} << 64) | static_cast<std::uint32_t>(cell);
    }
    static std::uint32_t cellOf(Entry e) { return static_cast<std::uint32_t>(e); }
    static constexpr std::size_t kArity = 4;
    void rise(std::size_t i, Entry e);
    void push(Entry e);
    Entry pop();

    std::vector<std::uint64_t> reached_;
    // Per cell, the direction of the move that reached it most cheaply in its search.
    std::vector<std::uint8_t> entered_;
    std::uint32_t search_ = 0;
    std::vector<Entry> heap_;
    // Where each open cell's entry stands in the heap.
    std::vector<std::int32_t> slots_;
    std::size_t size_ = 0;
    std::size_t expanded_ = 0;
};

}  // namespace host
