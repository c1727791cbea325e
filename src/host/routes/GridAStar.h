#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class WalkGrid;

// A* over a WalkGrid: 8 neighbours at costs 1 and sqrt(2), the octile distance as the
// estimate, a binary heap of open cells. Its per-cell records carry the number of the
// search that wrote them, so a new search clears nothing.
//
// Costs are whole numbers (a step is 65536, a diagonal 92682, sqrt(2) to six digits), so
// routes of equal length tie exactly and the tie goes to the cell nearer the goal: in open
// space the search then walks straight at it instead of fanning out.
class GridAStar {
public:
    enum class Outcome { Found, Unreachable, LimitReached };

    // The cells from `start` to `goal` (walkable grid indices), both included, into
    // `cells`. Ends without a route after `maxExpansions` cells have been expanded.
    Outcome find(const WalkGrid& grid, int start, int goal, std::size_t maxExpansions, std::vector<int>& cells);
    std::size_t lastExpansions() const { return expanded_; }

private:
    struct Node {
        std::uint64_t g;
        std::int32_t parent;
        // 2n: reached in search n; 2n + 1: closed in search n.
        std::uint32_t stamp;
    };
    // The open cells: a binary heap ordered by the key alone, f in the high 40 bits, then
    // the estimate, so that among equal f the cell nearer the goal comes first. Keys and
    // cells are kept in arrays of their own, with one slot past the end.
    static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};
    void push(std::uint64_t key, std::int32_t cell);
    std::int32_t pop();

    std::vector<Node> nodes_;
    std::uint32_t search_ = 0;
    std::vector<std::uint64_t> keys_;
    std::vector<std::int32_t> cells_;
    std::size_t size_ = 0;
    std::size_t expanded_ = 0;
};

}  // namespace host
