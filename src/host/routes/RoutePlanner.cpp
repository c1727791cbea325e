/*
 * Snaps two world points to walkable cells, searches between them, thins the result and puts the
 * real end points back where they can be used. Failures come back as a Route with a message, not
 * as an exception. The cell and point buffers are members, so each plan overwrites what the last
 * one left.
 */
#include "host/routes/RoutePlanner.h"

#include <cmath>

#include "host/routes/RouteSmoothing.h"
#include "host/routes/WalkGrid.h"

namespace host {

namespace {
bool finite(Vec3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

Route failed(std::string why) {
    Route r;
    r.error = true;
    r.message = std::move(why);
    return r;
}
}  // namespace

Route RoutePlanner::plan(const WalkGrid& grid, Vec3 start, Vec3 end, std::size_t maxExpansions) {
    expansions_ = 0;
    // Checked before either point is turned into a cell index, since NaN and infinity have no
    // cell.
    if (!finite(start) || !finite(end)) return failed("the start or the end is not a finite point");
    Route r;
    if (grid.empty()) {
        r.waypoints = {start, end};
        return r;
    }
    bool startInside = false, endInside = false;
    const int startCell = grid.cellAt(start.xy(), &startInside);
    const int endCell = grid.cellAt(end.xy(), &endInside);
    const int from = grid.nearestWalkable(startCell);
    const int to = grid.nearestWalkable(endCell);
    if (from < 0 || to < 0) return failed("the level has no walkable cell");
    // An end inside geometry is never reached; the route stops at the nearest free cell.
    const bool exactStart = startInside && from == startCell;
    const bool exactEnd = endInside && to == endCell;

    const GridAStar::Outcome outcome = search_.find(grid, from, to, maxExpansions, cells_);
    // Read before the outcome is looked at, so a failed search still reports its work to the
    // caller's budget.
    expansions_ = search_.lastExpansions();
    switch (outcome) {
        case GridAStar::Outcome::Found: break;
        case GridAStar::Outcome::Unreachable: return failed("the end cannot be reached from the start");
        case GridAStar::Outcome::LimitReached: return failed("the search gave up before reaching the end");
    }
    // Turns are taken first so that the smoothing's lookahead counts corners, not single cells,
    // and spans a longer stretch.
    keepTurns(cells_);
    points_.clear();
    if (exactStart) points_.push_back(start.xy());
    for (int c : cells_) points_.push_back(grid.centre(c));
    if (exactEnd) points_.push_back(end.xy());
    smoothPoints(grid, points_);

    r.waypoints.reserve(points_.size() + 2);
    r.waypoints.push_back(start);
    // With an exact start, points_[0] is the start just pushed with its own z, so the copy begins
    // at 1. Otherwise points_[0] is the centre of the snapped cell and has to stay. Points in
    // between get z 0.
    for (std::size_t i = exactStart ? 1 : 0; i < points_.size(); ++i) r.waypoints.emplace_back(points_[i], 0.0f);
    if (exactEnd)
        r.waypoints.back().z = end.z;
    else if (!endInside)
        r.waypoints.push_back(end);  // off the grid there is nothing in the way
    return r;
}

}  // namespace host
