#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/routes/WalkGrid.h"
#include "support/RoutesTestSupport.h"

using host::Vec2;
using host::WalkGrid;
using testing_support::drawGrid;

namespace {

// The cells of a grid of 1-unit cells in the world rectangle [0, w) x [0, h) as text, top
// row first, as drawGrid takes them.
std::vector<std::string> picture(const WalkGrid& g, int w, int h) {
    const int ox = static_cast<int>(-g.origin().x), oy = static_cast<int>(-g.origin().y);
    std::vector<std::string> rows;
    for (int y = h - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < w; ++x) row += g.walkable(g.index(x + ox, y + oy)) ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

TEST(WalkGrid, BlocksTheCellsThatObstaclesWidenedByTheClearanceOverlap) {
    struct Case {
        const char* what;
        WalkGrid::Box box;
        float clearance;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"aligned, edges on cell lines", {{2, 1}, {4, 2}}, 0, {"......", "......", "..##..", "......"}},
        {"off the lines", {{2.5f, 1.2f}, {3.2f, 1.4f}}, 0, {"......", "......", "..##..", "......"}},
        {"clearance reaches the next cells", {{2, 1}, {4, 2}}, 0.5f, {"......", ".####.", ".####.", ".####."}},
        {"clearance short of the next cell lines", {{2.2f, 1.2f}, {3.8f, 1.8f}}, 0.15f,
         {"......", "......", "..##..", "......"}},
    };
    for (const auto& c : cases) {
        WalkGrid::Options o;
        o.cellSize = 1;
        o.margin = 0;
        o.clearance = c.clearance;
        // Two small boxes far out fix the grid's extent: (-3, -3) to (9, 7).
        WalkGrid g = WalkGrid::build({{{-3, -3}, {-2.9f, -2.9f}}, {{8.9f, 6.9f}, {9, 7}}, c.box}, o);
        ASSERT_EQ(g.origin(), Vec2(-3, -3)) << c.what;
        ASSERT_EQ(g.width(), 12) << c.what;
        EXPECT_EQ(picture(g, 6, 4), c.expected) << c.what;
    }
}

TEST(WalkGrid, KeepsAMarginAroundTheLevelAndCoarsensAHugeOne) {
    WalkGrid::Options o;
    o.cellSize = 0.5f;
    o.clearance = 0;
    o.margin = 2;
    WalkGrid g = WalkGrid::build({{{0.2f, 0}, {3, 1}}}, o);
    EXPECT_EQ(g.origin(), Vec2(-2, -2));
    EXPECT_EQ(g.width(), 14);  // -2 .. 5: 7 units of 0.5
    EXPECT_EQ(g.height(), 10);

    o.maxCells = 1000;
    std::string note;
    WalkGrid coarse = WalkGrid::build({{{0, 0}, {100, 100}}}, o, &note);
    EXPECT_LE(static_cast<std::size_t>(coarse.width()) * static_cast<std::size_t>(coarse.height()), 1000u);
    EXPECT_GT(coarse.cellSize(), 0.5f);
    EXPECT_NE(note.find("cells are"), std::string::npos);
}

TEST(WalkGrid, RegionsFollowTheMovesAndCornersAreNeverCut) {
    auto d = drawGrid({
        "a.#.b",
        "..#..",
        "#.#.#",
        "c#...",
    });
    const WalkGrid& g = d.grid;
    EXPECT_NE(g.region(d.cellOf('a')), g.region(d.cellOf('b')));
    // 'c' touches the room above only diagonally, past two blocked cells.
    EXPECT_NE(g.region(d.cellOf('c')), g.region(d.cellOf('a')));
    EXPECT_EQ(g.region(d.cellOf('b')), g.region(g.index(4, 0)));
    EXPECT_EQ(g.moves(d.cellOf('c')), 0);
    EXPECT_EQ(g.region(g.index(2, 1)), 0);
    EXPECT_EQ(g.walkableCount(), 14u);
}

TEST(WalkGrid, FindsTheNearestWalkableCellOfABlockedOne) {
    auto d = drawGrid({
        "....",
        "####",
        "####",
        "###a",
    });
    EXPECT_EQ(d.grid.nearestWalkable(d.grid.index(0, 2)), d.grid.index(0, 3));
    EXPECT_EQ(d.grid.nearestWalkable(d.grid.index(2, 0)), d.cellOf('a'));
    EXPECT_EQ(d.grid.nearestWalkable(d.cellOf('a')), d.cellOf('a'));
    auto solid = drawGrid({"##", "##"});
    EXPECT_EQ(solid.grid.nearestWalkable(solid.grid.index(0, 0)), -1);
}

TEST(WalkGrid, PointsOffTheGridAreClampedAndBadOnesRefused) {
    auto d = drawGrid({"....", "...."});
    const WalkGrid& g = d.grid;
    struct Case {
        Vec2 p;
        int x, y;
        bool inside;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (Case c : {Case{{1.5f, 0.5f}, 1, 0, true}, Case{{-3, 0.5f}, 0, 0, false}, Case{{9, 9}, 3, 1, false},
                   Case{{1e30f, -1e30f}, 3, 0, false}, Case{{4.0f, 1.0f}, 3, 1, false}}) {
        bool inside = true;
        int i = g.cellAt(c.p, &inside);
        EXPECT_EQ(g.cellX(i), c.x) << c.p.x << "," << c.p.y;
        EXPECT_EQ(g.cellY(i), c.y) << c.p.x << "," << c.p.y;
        EXPECT_EQ(inside, c.inside) << c.p.x << "," << c.p.y;
    }
    EXPECT_EQ(g.cellAt({std::nanf(""), 1}), -1);
    EXPECT_EQ(g.cellAt({1, inf}), -1);
}

TEST(WalkGrid, AClearLineCrossesWalkableCellsOnly) {
    auto d = drawGrid({
        "a..#..",
        "...#..",
        "......",
        "b#...c",
        ".#....",
    });
    const WalkGrid& g = d.grid;
    struct Case {
        Vec2 from, to;
        bool clear;
    };
    for (Case c : {
             Case{d.at('a'), d.at('b'), true},                  // straight down the open column
             Case{d.at('a'), {5.5f, 4.5f}, false},              // through the wall
             Case{d.at('b'), d.at('c'), false},                 // through the post
             Case{{0.5f, 2.5f}, {5.5f, 2.5f}, true},            // the open row
             Case{{2.5f, 3.5f}, {3.5f, 2.5f}, false},           // exactly past the wall's corner
             Case{{2.5f, 2.5f}, {3.5f, 1.5f}, true},            // diagonal with both sides free
             Case{{2.2f, 2.9f}, {4.8f, 2.1f}, true},            // shallow line inside one row
         }) {
        EXPECT_EQ(g.clearLine(c.from, c.to), c.clear) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        EXPECT_EQ(g.clearLine(c.to, c.from), c.clear) << "backwards";
    }
    EXPECT_FALSE(g.clearLine({-1, 0.5f}, d.at('b')));  // an end off the grid
}

TEST(WalkGrid, MovesLeadToWalkableCellsOnlyAndNeverPastABlockedSide) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int x, y;
        std::uint8_t moves;  // bits in the order of WalkGrid::kDx: E, W, N, S, NE, NW, SE, SW
    };
    const std::vector<Case> cases = {
        {"open all round", {"...", "...", "..."}, 1, 1, 0xff},
        {"a corner of the grid", {"...", "...", "..."}, 0, 0, 0b00010101},
        {"beside a post: no diagonal past it", {"...", ".#.", "..."}, 0, 0, 0b00000101},
        {"below a post", {"...", ".#.", "..."}, 1, 0, 0b00000011},
        {"the top row beside the post", {"...", ".#.", "..."}, 0, 2, 0b00001001},
        {"a free diagonal with one side blocked", {"#.", ".."}, 0, 0, 0b00000001},
    };
    for (const auto& c : cases) {
        auto d = drawGrid(c.rows);
        EXPECT_EQ(d.grid.moves(d.grid.index(c.x, c.y)), c.moves) << c.what;
    }
}

// Of walkable cells equally many steps away, the one nearer in a straight line wins, even
// when the flood reaches the cell from the other first.
TEST(WalkGrid, OfEquallyFarCellsTheNearestInAStraightLineIsTheNearestWalkable) {
    auto d = drawGrid({
        "a##",
        "###",
        "b##",
    });
    EXPECT_EQ(d.grid.nearestWalkable(d.grid.index(2, 2)), d.cellOf('a'));
    EXPECT_EQ(d.grid.nearestWalkable(d.grid.index(2, 0)), d.cellOf('b'));
    EXPECT_EQ(d.grid.nearestWalkable(d.grid.index(1, 1)), d.cellOf('b'));
}

// Numbers no level has (from broken settings or bodies flung to infinity) still give a
// grid of sane size, or none, and never a cell number outside the grid or a search for a
// cell size forever.
TEST(WalkGrid, RunawayNumbersGiveASaneGridOrNone) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const WalkGrid::Box level{{0, 0}, {3, 1}};
    struct Case {
        const char* what;
        std::vector<WalkGrid::Box> boxes;
        float cellSize, clearance, margin;
        std::size_t maxCells;
        float expectedCell;  // 0: no grid
    };
    const Case cases[] = {
        {"NaN cells", {level}, nan, 0, 2, 1000000, 0.5f},
        {"cells of no size", {level}, 0, 0, 2, 1000000, 0.5f},
        {"infinite cells", {level}, inf, 0, 2, 1000000, 0.5f},
        {"NaN clearance and margin", {level}, 0.5f, nan, nan, 1000000, 0.5f},
        {"a box at infinity beside the level", {level, {{0, 0}, {inf, 1}}}, 0.5f, 0, 2, 1000000, 0.5f},
        {"a NaN box beside the level", {level, {{nan, 0}, {1, nan}}}, 0.5f, 0, 2, 1000000, 0.5f},
        {"only boxes at infinity", {{{-inf, -inf}, {inf, inf}}}, 0.5f, 0, 2, 1000000, 0},
        {"boxes at float's ends", {{{-3e38f, -3e38f}, {-3e38f, -3e38f}}, {{3e38f, 3e38f}, {3e38f, 3e38f}}}, 0.5f, 0, 2,
         1000000, 0},
        {"room for no cell", {level}, 0.5f, 0, 2, 0, 0},
        {"boxes far apart", {{{-1e30f, 0}, {-1e30f, 1}}, {{1e30f, 0}, {1e30f, 1}}}, 0.5f, 0, 2, 1000000, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WalkGrid::Options o;
        o.cellSize = c.cellSize;
        o.clearance = c.clearance;
        o.margin = c.margin;
        o.maxCells = c.maxCells;
        WalkGrid g = WalkGrid::build(c.boxes, o);
        if (c.expectedCell == 0) {
            EXPECT_TRUE(g.empty());
            continue;
        }
        ASSERT_FALSE(g.empty());
        EXPECT_LE(static_cast<double>(g.width()) * g.height(), static_cast<double>(c.maxCells));
        if (c.expectedCell > 0) {
            EXPECT_EQ(g.cellSize(), c.expectedCell);
            // The level's own cells are blocked as for sane numbers: its first cell, not the margin.
            EXPECT_FALSE(g.walkable(g.cellAt({0.25f, 0.25f})));
            EXPECT_TRUE(g.walkable(g.cellAt({-1, -1})));
        }
    }
}
