/*
 * Merges the set cells of a grid into rectangles in one row-by-row scan, marking cells as taken so
 * that no later rectangle covers them again.
 */
#include "host/maps/CellRectangles.h"

namespace host {

std::vector<CellRect> mergeCells(int columns, int rows, const std::vector<std::uint8_t>& set) {
    std::vector<CellRect> out;
    if (columns <= 0 || rows <= 0) return out;
    const std::size_t w = static_cast<std::size_t>(columns);
    // A grid with too few cells for its size gives no rectangles, which keeps every index below in
    // range.
    if (set.size() < w * static_cast<std::size_t>(rows)) return out;
    std::vector<std::uint8_t> taken(set.size(), 0);
    auto free = [&](int c, int r) {
        std::size_t i = static_cast<std::size_t>(r) * w + static_cast<std::size_t>(c);
        return set[i] != 0 && !taken[i];
    };
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            if (!free(c, r)) continue;
            int across = 1;
            while (c + across < columns && free(c + across, r)) ++across;
            int down = 1;
            for (; r + down < rows; ++down) {
                bool whole = true;
                // With rows 111 and 110, the first box stops at one row and a second, two cells
                // wide, starts below it.
                for (int x = c; x < c + across && whole; ++x) whole = free(x, r + down);
                if (!whole) break;
            }
            for (int y = r; y < r + down; ++y)
                for (int x = c; x < c + across; ++x) taken[static_cast<std::size_t>(y) * w + static_cast<std::size_t>(x)] = 1;
            out.push_back({c, r, across, down});
            c += across - 1;
        }
    }
    return out;
}

}  // namespace host
