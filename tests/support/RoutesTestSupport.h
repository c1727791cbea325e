#pragma once
#include <string>
#include <vector>

#include "host/core/ObstacleSource.h"
#include "host/core/Service.h"
#include "host/routes/Routes.h"
#include "host/routes/WalkGrid.h"
#include "support/TestApp.h"

namespace testing_support {

// Level geometry for route tests, standing in for the physics service.
class FakeObstacles : public host::Service, public host::ObstacleSource {
public:
    std::vector<host::WalkGrid::Box> boxes;
    void forEachObstacle(const std::function<void(host::Vec2, host::Vec2)>& visit) const override {
        for (const auto& b : boxes) visit(b.min, b.max);
    }
};

// A headless app with fake obstacles and the route service (cells of 1 unit, no clearance,
// no margin unless `options` says otherwise).
TestApp::Options routesAppOptions(std::vector<host::WalkGrid::Box> boxes, host::Routes::Options options = {});
host::Routes::Options unitCells();

// A grid drawn as text, top row first: '#' blocked, anything else walkable; cells of 1 unit
// with the bottom-left corner at the origin. Letters mark cells that cellOf() finds.
struct DrawnGrid {
    host::WalkGrid grid;
    std::vector<std::string> rows;
    // The grid index of the cell marked with `mark`, -1 when there is none.
    int cellOf(char mark) const;
    // The centre of that cell in world units.
    host::Vec2 at(char mark) const;
};
DrawnGrid drawGrid(const std::vector<std::string>& rows);

}  // namespace testing_support
