#pragma once
#include <cstddef>
#include <vector>

#include "host/core/Vec.h"
#include "host/routes/GridAStar.h"
#include "host/routes/Route.h"

namespace host {

class WalkGrid;

// Turns a request into a route over a grid: snaps a start or end that lies inside geometry
// (or off the grid) to the nearest walkable cell, searches, keeps the turns, smooths, and
// gives world points from the exact start on. Without any level geometry the route is the
// straight way.
class RoutePlanner {
public:
    Route plan(const WalkGrid& grid, Vec3 start, Vec3 end, std::size_t maxExpansions);
    // Cells the last plan() expanded; 0 when it needed no search (no geometry, a bad point).
    std::size_t lastExpansions() const { return expansions_; }

private:
    GridAStar search_;
    std::size_t expansions_ = 0;
    std::vector<int> cells_;
    std::vector<Vec2> points_;
};

}  // namespace host
