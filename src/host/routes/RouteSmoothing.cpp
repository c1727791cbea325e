/*
 * Shortens a route in two passes: cells by comparing index steps, then points by testing straight
 * lines.
 */
#include "host/routes/RouteSmoothing.h"

#include <algorithm>

#include "host/routes/WalkGrid.h"

namespace host {

void keepTurns(std::vector<int>& cells) {
    if (cells.size() < 3) return;
    std::size_t out = 1;
    // Cells 10, 11, 12, 22 step by 1, 1, 10, so 10, 12, 22 remain. The write position never passes
    // i.
    for (std::size_t i = 1; i + 1 < cells.size(); ++i)
        if (cells[i] - cells[i - 1] != cells[i + 1] - cells[i]) cells[out++] = cells[i];
    cells[out++] = cells.back();
    cells.resize(out);
}

void smoothPoints(const WalkGrid& grid, std::vector<Vec2>& points, std::size_t lookahead) {
    if (points.size() < 3 || lookahead < 2) return;
    std::vector<Vec2> kept{points.front()};
    std::size_t i = 0;
    while (i + 1 < points.size()) {
        // With lookahead 8, tries i + 8 down to i + 2, then takes i + 1 untested, so each round
        // advances.
        std::size_t j = std::min(points.size() - 1, i + lookahead);
        while (j > i + 1 && !grid.clearLine(points[i], points[j])) --j;
        kept.push_back(points[j]);
        i = j;
    }
    points = std::move(kept);
}

}  // namespace host
