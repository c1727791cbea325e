/*
 * Packs the frames of a sheet into one image whose width is a power of two. It first estimates a
 * width from the total area, then assigns each frame a place, and only then knows the height and
 * can allocate and copy the pixels. Placements keep the order of the frames, so both lists share
 * one index.
 */
#include "SheetLayout.h"

#include <algorithm>
#include <cmath>

namespace art {

namespace {
constexpr int kBorder = 1;

// Gives the smallest power of two not below v: 26 gives 32, 32 stays, and 0 or 1 gives 1.
int nextPowerOfTwo(int v) {
    int p = 1;
    while (p < v) p *= 2;
    return p;
}
}  // namespace

SheetImage layOut(const SheetSource& sheet) {
    SheetImage img;
    long area = 0;
    int widest = 0;
    for (const auto& f : sheet.frames) {
        area += static_cast<long>(f.width + 2 * kBorder) * (f.height + 2 * kBorder);
        widest = std::max(widest, f.width + 2 * kBorder);
    }
    // Two 16x16 frames take 18x18 each with borders: the area is 648, its root rounds up to 26,
    // and the width becomes 32. Taking in the widest frame ensures that any frame fits into an
    // empty row.
    img.width = nextPowerOfTwo(std::max(widest, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(area))))));

    // Rows left to right; a frame that does not fit starts the next row.
    int x = 0, y = 0, rowHeight = 0;
    for (const auto& f : sheet.frames) {
        int w = f.width + 2 * kBorder, h = f.height + 2 * kBorder;
        if (x + w > img.width) {
            x = 0;
            y += rowHeight;
            rowHeight = 0;
        }
        Placement p;
        p.name = f.name;
        p.x = x + kBorder;
        p.y = y + kBorder;
        p.width = f.width;
        p.height = f.height;
        // Turns pixels into a fraction of the frame; an empty side gets the middle instead of a
        // division by zero.
        p.pivotX = f.width > 0 ? f.pivotX / static_cast<float>(f.width) : 0.5f;
        p.pivotY = f.height > 0 ? f.pivotY / static_cast<float>(f.height) : 0.5f;
        img.placements.push_back(p);
        x += w;
        rowHeight = std::max(rowHeight, h);
    }
    img.height = std::max(1, y + rowHeight);
    img.pixels.assign(static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height), Rgba{});

    for (std::size_t i = 0; i < sheet.frames.size(); ++i) {
        const FrameSource& f = sheet.frames[i];
        const Placement& p = img.placements[i];
        // An empty frame has no edge pixel to repeat, and clamp needs an upper bound not below 0.
        if (f.width == 0 || f.height == 0) continue;
        for (int dy = -kBorder; dy < f.height + kBorder; ++dy) {
            for (int dx = -kBorder; dx < f.width + kBorder; ++dx) {
                // Border positions read the nearest pixel inside: dx = -1 takes column 0 and dx =
                // width takes the last column.
                int sx = std::clamp(dx, 0, f.width - 1), sy = std::clamp(dy, 0, f.height - 1);
                img.pixels[static_cast<std::size_t>(p.y + dy) * static_cast<std::size_t>(img.width) +
                           static_cast<std::size_t>(p.x + dx)] =
                    f.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(f.width) + static_cast<std::size_t>(sx)];
            }
        }
    }
    return img;
}

}  // namespace art
