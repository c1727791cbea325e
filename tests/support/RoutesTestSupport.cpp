/*
 * Builds what route tests run on: an app with boxes as obstacles, or a grid read from a text
 * drawing. Drawings have their top row first while grid rows count up from the bottom, so drawGrid
 * and cellOf flip the row in the same way and must stay in step.
 */
#include "support/RoutesTestSupport.h"

namespace testing_support {

host::Routes::Options unitCells() {
    host::Routes::Options o;
    o.grid.cellSize = 1;
    o.grid.clearance = 0;
    o.grid.margin = 0;
    return o;
}

TestApp::Options routesAppOptions(std::vector<host::WalkGrid::Box> boxes, host::Routes::Options options) {
    TestApp::Options o;
    o.gameAssets = false;
    o.setup = [boxes, options](host::App& app) {
        auto& obstacles = app.addService<FakeObstacles>();
        obstacles.boxes = boxes;
        // Exposed under the interface before the route service is added, so it can already be
        // found when that is built.
        app.exposeService<host::ObstacleSource>(obstacles);
        app.addService<host::Routes>(app, options);
    };
    return o;
}

DrawnGrid drawGrid(const std::vector<std::string>& rows) {
    DrawnGrid d;
    d.rows = rows;
    const int h = static_cast<int>(rows.size());
    // The first row sets the width, so no later row may be shorter.
    const int w = h ? static_cast<int>(rows[0].size()) : 0;
    std::vector<bool> blocked(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            blocked[static_cast<std::size_t>(y * w + x)] = rows[static_cast<std::size_t>(h - 1 - y)][static_cast<std::size_t>(x)] == '#';
    d.grid = host::WalkGrid::fromCells(w, h, 1.0f, {0, 0}, blocked);
    return d;
}

// Searches from the bottom row up, so of repeated marks the lowest, then leftmost, is found.
int DrawnGrid::cellOf(char mark) const {
    const int h = static_cast<int>(rows.size());
    for (int y = 0; y < h; ++y) {
        auto x = rows[static_cast<std::size_t>(h - 1 - y)].find(mark);
        if (x != std::string::npos) return grid.index(static_cast<int>(x), y);
    }
    return -1;
}

// The mark must be in the drawing, or -1 is passed on as the cell.
host::Vec2 DrawnGrid::at(char mark) const { return grid.centre(cellOf(mark)); }

}  // namespace testing_support
