#pragma once
#include <string>
#include <vector>

#include "ArtSource.h"

namespace art {

// Where one frame sits in the packed sheet, in pixels from the sheet's top-left corner.
struct Placement {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    float pivotX = 0, pivotY = 0;  // as fractions of the frame, from its bottom-left
};

struct SheetImage {
    int width = 0, height = 0;
    std::vector<Rgba> pixels;  // row by row, top row first
    std::vector<Placement> placements;
};

// Packs the frames in the order given, in rows. Each frame gets a one-pixel border that
// repeats its edge pixels, so that a scaled or turned picture never samples its
// neighbour: tiles stay seamless and sprites keep clean edges.
SheetImage layOut(const SheetSource& sheet);

}  // namespace art
