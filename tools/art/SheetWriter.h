#pragma once
#include <string>

#include "ArtSource.h"
#include "SheetLayout.h"

namespace art {

// The index the game loads next to the sheet's PNG: the picture names with their
// rectangles, pivots and the sheet's pixels per unit. The image is named relative to the
// index's own folder.
std::string indexText(const SheetSource& sheet, const SheetImage& image);

// Writes DIR/<sheet>.png and DIR/<sheet>.pictures.json. False with `error` on failure.
bool writeSheet(const SheetSource& sheet, const SheetImage& image, const std::string& dir, std::string& error);

}  // namespace art
