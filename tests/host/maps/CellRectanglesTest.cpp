/*
 * Draws shapes as rows of text, turns them into the flat byte grid that mergeCells takes, and
 * paints the returned rectangles back onto a grid of counters to compare with the input. The list
 * of shapes near the end feeds that one parameterised test. A separate test passes grids whose
 * sizes do not fit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/maps/CellRectangles.h"

using host::CellRect;
using host::mergeCells;

namespace {

struct Shape {
    const char* what;
    std::vector<std::string> rows;  // '#' set, anything else not
    std::size_t rectangles;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Shape's namespace;
// failures then show the shape's label.
void PrintTo(const Shape& s, std::ostream* os) { *os << s.what; }

// Cells go row by row from the first string, so cell (x, y) lands at y * columns + x. Rows of one
// shape must be equally long, since the test takes the column count from the first.
std::vector<std::uint8_t> cellsOf(const std::vector<std::string>& rows) {
    std::vector<std::uint8_t> set;
    for (const auto& r : rows)
        for (char c : r) set.push_back(c == '#' ? 1 : 0);
    return set;
}

class MergedCells : public testing::TestWithParam<Shape> {};

}  // namespace

// Shapes whose greedy cover is known: the count, and that the rectangles cover exactly the
// set cells, each once.
TEST_P(MergedCells, CoverEverySetCellOnceWithTheKnownNumberOfRectangles) {
    const Shape& s = GetParam();
    int columns = s.rows.empty() ? 0 : static_cast<int>(s.rows[0].size()), rows = static_cast<int>(s.rows.size());
    auto set = cellsOf(s.rows);
    auto rects = mergeCells(columns, rows, set);
    EXPECT_EQ(rects.size(), s.rectangles);
    std::vector<int> covered(set.size(), 0);
    for (const CellRect& r : rects) {
        // These end the test before a rectangle past the right or bottom edge is painted: one too
        // wide would count cells of the next row.
        ASSERT_GT(r.columns, 0);
        ASSERT_GT(r.rows, 0);
        ASSERT_LE(r.column + r.columns, columns);
        ASSERT_LE(r.row + r.rows, rows);
        for (int y = r.row; y < r.row + r.rows; ++y)
            for (int x = r.column; x < r.column + r.columns; ++x) ++covered[static_cast<std::size_t>(y * columns + x)];
    }
    // A count of 0 on a set cell is a gap, 2 is an overlap, and 1 on an unset cell is a rectangle
    // that spilled over.
    for (std::size_t i = 0; i < set.size(); ++i) EXPECT_EQ(covered[i], set[i] ? 1 : 0) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, MergedCells,
    testing::Values(Shape{"nothing", {"....", "...."}, 0}, Shape{"one cell", {"....", ".#.."}, 1},
                    Shape{"a full block", {"####", "####", "####"}, 1},
                    Shape{"a floor with a wall on it", {"#...", "#...", "####"}, 2},
                    Shape{"two platforms", {"##..##", "......", "##..##"}, 4},
                    Shape{"a ring", {"####", "#..#", "#..#", "####"}, 4},
                    Shape{"a plus", {".#.", "###", ".#."}, 3},
                    Shape{"a staircase", {"#...", "##..", "###.", "####"}, 4},
                    Shape{"a checkerboard", {"#.#.", ".#.#"}, 4},
                    Shape{"a ledge over a floor", {"......", "....##", "#...##", "######"}, 3}));

TEST(MergedCellsInput, AGridShorterThanItsSizeGivesNothing) {
    // Three bytes cannot fill 4 x 4 = 16 cells, so no rectangle comes back, not even for the cells
    // present.
    EXPECT_TRUE(mergeCells(4, 4, std::vector<std::uint8_t>(3, 1)).empty());
    EXPECT_TRUE(mergeCells(-1, 2, {}).empty());
}
