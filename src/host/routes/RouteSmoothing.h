#pragma once
#include <cstddef>
#include <vector>

#include "host/core/Vec.h"

namespace host {

class WalkGrid;

// The turning cells of a cell path: the first, the last and every cell where the direction
// changes. A straight run of cells says nothing a steering agent needs.
void keepTurns(std::vector<int>& cells);

// Light smoothing of a route's points: from each kept point, skips ahead to the furthest of
// the next `lookahead` points that a straight line reaches over walkable cells. Consecutive
// points must already be joined by clear lines; the first and last points stay.
void smoothPoints(const WalkGrid& grid, std::vector<Vec2>& points, std::size_t lookahead = 8);

}  // namespace host
