#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace host {

class WalkGrid;

// A* over a WalkGrid: 8 neighbours at costs 1 and sqrt(2), the octile distance as the
// estimate, a binary heap of open cells. Its per-cell records carry the number of the
// search that wrote them, so a new search clears nothing.
class GridAStar {
public:
    enum class Outcome { Found, Unreachable, LimitReached };

    // The cells from `start` to `goal` (walkable grid indices), both included, into
    // `cells`. Ends without a route after `maxExpansions` cells have been expanded.
    Outcome find(const WalkGrid& grid, int start, int goal, std::size_t maxExpansions, std::vector<int>& cells);
    std::size_t lastExpansions() const { return expanded_; }

private:
    struct Open {
        float f;
        float g;
        std::int32_t cell;
    };

    std::vector<float> g_;
    std::vector<std::int32_t> parent_;
    // 2n: seen in search n; 2n + 1: closed in search n.
    std::vector<std::uint32_t> stamp_;
    std::uint32_t search_ = 0;
    std::vector<Open> heap_;
    std::size_t expanded_ = 0;
};

}  // namespace host
