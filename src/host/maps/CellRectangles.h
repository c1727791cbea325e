#pragma once
#include <cstdint>
#include <vector>

namespace host {

// A block of whole cells of a grid; row 0 is the top row.
struct CellRect {
    int column = 0, row = 0, columns = 0, rows = 0;
    bool operator==(const CellRect&) const = default;
};

// Covers the set cells of a `columns` x `rows` grid (`set` row by row from the top, non-zero
// meaning set) with rectangles that never overlap, greedily: from the top-left, each
// rectangle grows right as far as it can, then down while its whole width is set. Solid
// level geometry becomes a handful of boxes this way instead of one per tile.
std::vector<CellRect> mergeCells(int columns, int rows, const std::vector<std::uint8_t>& set);

}  // namespace host
