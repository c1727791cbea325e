#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace art {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Rgba&) const = default;
};

// One named picture of a sheet as drawn in the source.
struct FrameSource {
    std::string name;
    int line = 0;  // where its header stands, for messages
    int width = 0, height = 0;
    std::vector<Rgba> pixels;  // row by row, top row first
    // The point the picture is placed and turned about, in pixels from its bottom-left
    // corner (x right, y up, as in the world).
    float pivotX = 0, pivotY = 0;
};

struct SheetSource {
    std::string name;
    int pixelsPerUnit = 32;
    std::vector<FrameSource> frames;
};

// Gives the text of a shared palette file by its name (without ".palette"), or nothing.
using PaletteReader = std::function<std::optional<std::string>(const std::string& name)>;

// Reads one sheet source (the format is described in assets/art/README.md). `file` names
// the source in messages and gives the sheet its name (the file's name without folder and
// ending). Every problem found is
// added to `errors` as "file:line: what"; returns false when there is any.
bool parseSheet(std::string_view text, const std::string& file, const PaletteReader& palettes, SheetSource& out,
                std::vector<std::string>& errors);

}  // namespace art
