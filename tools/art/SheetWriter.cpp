/*
 * Writes a packed sheet to disk as a PNG and a JSON index. writeSheet saves the image first and
 * writes the index only when that worked, with the text that indexText builds from the placements.
 */
#include "SheetWriter.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace art {

namespace {
// Six significant digits keep the index short: a third is written as 0.333333 and a half as 0.5.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
}
}  // namespace

std::string indexText(const SheetSource& sheet, const SheetImage& image) {
    std::ostringstream o;
    o << "{\n  \"sheet\": \"" << sheet.name << "\",\n  \"image\": \"" << sheet.name << ".png\",\n"
      << "  \"width\": " << image.width << ",\n  \"height\": " << image.height << ",\n"
      << "  \"pixelsPerUnit\": " << sheet.pixelsPerUnit << ",\n  \"pictures\": {";
    // The comma goes before each entry except the first, so no trailing comma breaks the JSON.
    // Names are written unescaped and rely on parseSheet's limit on their characters.
    for (std::size_t i = 0; i < image.placements.size(); ++i) {
        const Placement& p = image.placements[i];
        o << (i ? ",\n" : "\n") << "    \"" << p.name << "\": {\"rect\": [" << p.x << ", " << p.y << ", " << p.width
          << ", " << p.height << "], \"pivot\": [" << number(p.pivotX) << ", " << number(p.pivotY) << "]}";
    }
    o << "\n  }\n}\n";
    return o.str();
}

bool writeSheet(const SheetSource& sheet, const SheetImage& image, const std::string& dir, std::string& error) {
    std::string png = dir + "/" + sheet.name + ".png";
    std::string index = dir + "/" + sheet.name + ".pictures.json";
    // The pixels are bytes in R, G, B, A order whatever the machine's byte order.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Rgba*>(image.pixels.data()), image.width,
                                                        image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        error = std::string("cannot make the sheet's image: ") + SDL_GetError();
        return false;
    }
    int saved = IMG_SavePNG(s, png.c_str());
    // The surface only borrows the pixels of `image`, so freeing it leaves them alone. It is freed
    // before the result is looked at, so both outcomes release it.
    SDL_FreeSurface(s);
    if (saved != 0) {
        error = "cannot write " + png + ": " + IMG_GetError();
        return false;
    }
    // Binary mode keeps the line ends the same on every platform.
    std::ofstream out(index, std::ios::binary | std::ios::trunc);
    out << indexText(sheet, image);
    if (!out) {
        error = "cannot write " + index;
        return false;
    }
    return true;
}

}  // namespace art
