#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace host {

class Assets;

// Why the bytes of a TrueType or OpenType font cannot be used whole, empty when they can:
// the tables its directory lists must lie inside the file and match their checksums. The
// font library opens a font cut short without a word (it reads the tables as it needs
// them) and draws its missing glyphs as nothing, so only this notices.
std::string fontFileProblem(std::string_view bytes);

// Every font of the assets (.ttf, .otf), checked as above and opened with the font library.
std::vector<std::string> checkFontFiles(const Assets& assets);

}  // namespace host
