/*
 * Plans routes over small drawn levels and random ones and checks what comes back: the end points,
 * the legs between them and the errors. drawGrid turns rows of text, top row first, into a grid of
 * 1-unit cells, so the character in column x from the left and row y from the bottom covers the
 * square from (x, y) to (x + 1, y + 1). Several tests put many queries through one planner, so an
 * answer must not depend on the query before it. The waypoints then go through expectClearLegs,
 * which asks the grid about the legs between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "host/routes/RoutePlanner.h"
#include "host/routes/RouteSmoothing.h"
#include "host/routes/WalkGrid.h"
#include "support/RoutesTestSupport.h"

using host::Route;
using host::RoutePlanner;
using host::Vec2;
using host::Vec3;
using host::WalkGrid;
using testing_support::drawGrid;

namespace {

// Row 0 is a solid floor, x 2 and 10 carry posts two cells high, x 5 to 7 a low block between
// them, and row 4 an overhang at x 4 to 9. The tests use these positions as plain numbers, so a
// change here means working them out again.
const std::vector<std::string> kLevel = {
    "..............",
    "....######....",
    "..............",
    "..#.......#...",
    "..#..###..#...",
    "##############",
};

// Every leg of the route from leg `firstLeg` to the one before `endLeg` (0: all) crosses
// walkable cells only.
void expectClearLegs(const WalkGrid& g, const Route& r, std::size_t firstLeg = 1, std::size_t endLeg = 0) {
    // Leg i joins waypoints i - 1 and i, and endLeg itself is not checked: four waypoints give
    // legs 1, 2 and 3.
    if (endLeg == 0) endLeg = r.waypoints.size();
    for (std::size_t i = firstLeg; i < endLeg; ++i)
        EXPECT_TRUE(g.clearLine(r.waypoints[i - 1].xy(), r.waypoints[i].xy()))
            << "leg " << i << ": " << r.waypoints[i - 1].x << "," << r.waypoints[i - 1].y << " -> "
            << r.waypoints[i].x << "," << r.waypoints[i].y;
}

}  // namespace

TEST(RoutePlanner, GoesFromTheExactStartToTheExactEndAroundTheGeometry) {
    auto d = drawGrid(kLevel);
    RoutePlanner planner;
    // From under the overhang, over the middle block, to the far side.
    Vec3 start{0.3f, 1.2f, 0}, end{13.6f, 3.4f, 5};
    Route r = planner.plan(d.grid, start, end, 100000);
    ASSERT_FALSE(r.error) << r.message;
    // Must come before front() and back(), which need a list that is not empty.
    ASSERT_GE(r.waypoints.size(), 2u);
    EXPECT_EQ(r.waypoints.front(), start);
    EXPECT_EQ(r.waypoints.back(), end);
    expectClearLegs(d.grid, r);
    // Points between the ends come from the flat grid and have z 0, while the end above keeps its
    // z of 5.
    for (std::size_t i = 1; i + 1 < r.waypoints.size(); ++i) EXPECT_EQ(r.waypoints[i].z, 0.0f);
}

TEST(RoutePlanner, SmoothingLeavesAStraightLineInOpenSpace) {
    auto d = drawGrid(kLevel);
    RoutePlanner planner;
    // The direct line drops 1.8 over 12.7 units, so it falls below y 5 near x 4 and would enter
    // the overhang. One turn is enough to get past it, hence at most three points.
    Route r = planner.plan(d.grid, {0.5f, 5.5f, 0}, {13.2f, 3.7f, 0}, 100000);
    ASSERT_FALSE(r.error);
    // Over the top row and down past the wall's end: the line of sight is open.
    EXPECT_LE(r.waypoints.size(), 3u);
    expectClearLegs(d.grid, r);
    // Both ends lie in cell (3, 2), so the route is the two exact points with no detour through
    // the cell's centre.
    Route same = planner.plan(d.grid, {3.2f, 2.2f, 0}, {3.8f, 2.9f, 1}, 100000);
    EXPECT_EQ(same.waypoints, (std::vector<Vec3>{{3.2f, 2.2f, 0}, {3.8f, 2.9f, 1}}));
}

TEST(RoutePlanner, SnapsEndsInsideGeometryOrOffTheGrid) {
    auto d = drawGrid(kLevel);
    RoutePlanner planner;
    struct Case {
        const char* what;
        Vec3 start, end;
        Vec2 lastPoint;  // where the route ends
        // False where the end lies in a blocked cell: the route then stops at the centre of the
        // nearest walkable one, so (3.5, 0.5) becomes (3.5, 1.5). An end off the grid is still
        // kept as given.
        bool exactEnd;
    };
    const std::vector<Case> cases = {
        {"end in the floor", {1.5f, 2.5f, 0}, {3.5f, 0.5f, 0}, {3.5f, 1.5f}, false},
        {"end in the middle block", {1.5f, 2.5f, 0}, {6.5f, 1.5f, 0}, {6.5f, 2.5f}, false},
        {"start in the floor", {12.5f, 0.2f, 0}, {12.5f, 4.5f, 0}, {12.5f, 4.5f}, true},
        {"end above the grid", {0.5f, 4.5f, 0}, {0.5f, 40, 0}, {0.5f, 40}, true},
        {"start left of the grid", {-20, 2.5f, 0}, {5.5f, 2.5f, 0}, {5.5f, 2.5f}, true},
    };
    for (const auto& c : cases) {
        Route r = planner.plan(d.grid, c.start, c.end, 100000);
        ASSERT_FALSE(r.error) << c.what << ": " << r.message;
        EXPECT_EQ(r.waypoints.front(), c.start) << c.what;
        EXPECT_EQ(r.waypoints.back().xy(), c.lastPoint) << c.what;
        if (c.exactEnd) {
            EXPECT_EQ(r.waypoints.back(), c.end) << c.what;
        }
        // Between a start or an end that lies in geometry or off the grid and the cell it
        // snapped to, the leg cannot be clear; every other leg is.
        bool inside = false;
        int startCell = d.grid.cellAt(c.start.xy(), &inside);
        std::size_t first = inside && d.grid.walkable(startCell) ? 1 : 2;
        // Called for the flag alone, which now tells about the end. An end in geometry needs no
        // exception, since its route stops at a walkable centre.
        d.grid.cellAt(c.end.xy(), &inside);
        expectClearLegs(d.grid, r, first, inside ? r.waypoints.size() : r.waypoints.size() - 1);
    }
}

TEST(RoutePlanner, ErrorsCarryNoWaypoints) {
    auto walled = drawGrid({
        "a.#..",
        "..#.b",
    });
    auto solid = drawGrid({"##", "##"});
    RoutePlanner planner;
    struct Case {
        const char* what;
        const WalkGrid* grid;
        Vec3 start, end;
    };
    const float nan = std::nanf("");
    for (const Case& c : {Case{"unreachable", &walled.grid, {0.5f, 1.5f, 0}, {4.5f, 0.5f, 0}},
                          Case{"nothing walkable", &solid.grid, {0.5f, 0.5f, 0}, {1.5f, 1.5f, 0}},
                          Case{"not a number", &walled.grid, {nan, 0.5f, 0}, {1.5f, 1.5f, 0}},
                          Case{"infinite", &walled.grid, {0.5f, 0.5f, 0}, {1.5f, INFINITY, 0}}}) {
        Route r = planner.plan(*c.grid, c.start, c.end, 100000);
        EXPECT_TRUE(r.error) << c.what;
        EXPECT_TRUE(r.waypoints.empty()) << c.what;
        EXPECT_FALSE(r.message.empty()) << c.what;
    }
}

// A default-built grid has no cells, yet that is no error: the two ends are simply joined.
TEST(RoutePlanner, WithoutGeometryTheRouteIsTheStraightWay) {
    RoutePlanner planner;
    Route r = planner.plan(WalkGrid(), {1, 2, 0}, {30, -4, 0}, 10);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(r.waypoints, (std::vector<Vec3>{{1, 2, 0}, {30, -4, 0}}));
}

// Random levels and random ends: whatever the map, the smoothed route starts and ends where
// it should and never takes a leg through a blocked cell.
TEST(RoutePlanner, SmoothedLegsStayClearOnRandomLevels) {
    std::mt19937 rng(11);
    std::bernoulli_distribution blocked(0.25);
    std::uniform_real_distribution<float> ux(0.0f, 24.0f), uy(0.0f, 16.0f);
    RoutePlanner planner;
    for (int level = 0; level < 6; ++level) {
        std::vector<bool> cells(24 * 16);
        for (std::size_t i = 0; i < cells.size(); ++i) cells[i] = blocked(rng);
        WalkGrid g = WalkGrid::fromCells(24, 16, 1.0f, {0, 0}, cells);
        for (int i = 0; i < 80; ++i) {
            Vec3 a{ux(rng), uy(rng), 0}, b{ux(rng), uy(rng), 0};
            // An end in a blocked cell would be snapped elsewhere, and its leg through that cell
            // could not be clear.
            if (!g.walkable(g.cellAt(a.xy())) || !g.walkable(g.cellAt(b.xy()))) continue;
            Route r = planner.plan(g, a, b, 100000);
            if (r.error) continue;  // another region
            EXPECT_EQ(r.waypoints.front(), a);
            EXPECT_EQ(r.waypoints.back(), b);
            expectClearLegs(g, r);
        }
    }
}

// A cell stays where the step into it differs from the step out of it, and so do both ends. The
// steps here are +1 three times, +10 twice and +1 twice, so the turns are 4 and 24. The list is
// changed in place.
TEST(RouteSmoothing, KeepsOnlyTheTurnsOfACellPath) {
    std::vector<int> cells = {1, 2, 3, 4, 14, 24, 25, 26};
    host::keepTurns(cells);
    EXPECT_EQ(cells, (std::vector<int>{1, 4, 24, 26}));
    std::vector<int> two = {5, 6};
    host::keepTurns(two);
    EXPECT_EQ(two, (std::vector<int>{5, 6}));
}
