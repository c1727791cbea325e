/*
 * Resolves picture names to shared records, loading on demand. A name ending in .png is measured
 * as a whole image; any other is split into sheet and frame, and the sheet's index is parsed in
 * one go. Loaded sheets are remembered even when they failed, plain files only when they
 * succeeded.
 */
#include "host/draw/PictureCatalog.h"

#include <cmath>

#include "host/core/Assets.h"
#include "host/core/DataValue.h"
#include "host/data/Json.h"

namespace host {

namespace {

bool endsWith(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Fills out with exactly count whole numbers from 0 to a million, so the cast to int cannot
// overflow. NaN fails the floor comparison, as it equals nothing. On false, out may be partly
// filled.
bool wholeNumbers(const DataValue* v, std::size_t count, int* out) {
    if (!v || !v->isArray() || v->items().size() != count) return false;
    for (std::size_t i = 0; i < count; ++i) {
        const DataValue& n = v->items()[i];
        if (!n.isNumber() || std::floor(n.asNumber()) != n.asNumber() || n.asNumber() < 0 || n.asNumber() > 1e6)
            return false;
        out[i] = static_cast<int>(n.asNumber());
    }
    return true;
}

std::uint32_t bigEndian(const std::string& s, std::size_t at) {
    // Going through unsigned char keeps bytes from 0x80 up from turning negative and spreading
    // ones over the higher bits. The bytes 0, 0, 5, 0 give 1280.
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[at + i])); };
    return b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3);
}

}  // namespace

Picture PictureCatalog::find(std::string_view name, std::string& error) {
    // An empty name means no picture and is no error, so error is left alone.
    if (name.empty()) return {};
    if (endsWith(name, ".png")) {
        auto it = files_.find(name);
        if (it == files_.end()) {
            std::string err;
            Picture p = loadFile(std::string(name), err);
            // A failure is not stored, so the next lookup tries the file again.
            if (!p) {
                error = err;
                return {};
            }
            it = files_.emplace(std::string(name), p).first;
        }
        return it->second;
    }
    // The last slash divides the name, so sheets may sit in folders: "ui/icons/star" is frame
    // "star" of sheet "ui/icons".
    std::size_t slash = name.rfind('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == name.size()) {
        error = "picture '" + std::string(name) + "' must be \"sheet/frame\" or a .png file";
        return {};
    }
    std::string_view sheetName = name.substr(0, slash), frame = name.substr(slash + 1);
    auto it = sheets_.find(sheetName);
    // A sheet that failed is stored with its error, so later lookups repeat the message without
    // reading the file again.
    if (it == sheets_.end()) it = sheets_.emplace(std::string(sheetName), loadSheet(std::string(sheetName))).first;
    const Sheet& sheet = it->second;
    if (!sheet.error.empty()) {
        error = sheet.error;
        return {};
    }
    auto p = sheet.pictures.find(frame);
    if (p == sheet.pictures.end()) {
        error = "no picture '" + std::string(frame) + "' in the sheet '" + std::string(sheetName) + "'";
        return {};
    }
    return p->second;
}

PictureCatalog::Sheet PictureCatalog::loadSheet(const std::string& sheetName) const {
    Sheet sheet;
    std::string file = "art/" + sheetName + ".pictures.json";
    std::string err;
    auto text = assets_.read(file, err);
    if (!text) {
        sheet.error = "no picture sheet '" + sheetName + "' (" + err + "; sheets are made from assets/art by the build)";
        return sheet;
    }
    DataValue v;
    if (!parseJson(*text, v, err)) {
        sheet.error = file + ": " + err;
        return sheet;
    }
    const DataValue* image = v.find("image");
    const DataValue* pictures = v.find("pictures");
    const DataValue* ppu = v.find("pixelsPerUnit");
    if (!image || !image->isString() || !Assets::safeRelative(image->asString()) || !pictures || !pictures->isObject()) {
        sheet.error = file + ": expected \"image\" (a file name) and \"pictures\" (an object)";
        return sheet;
    }
    float pixelsPerUnit = kDefaultPixelsPerUnit;
    if (ppu) {
        if (!ppu->isNumber() || !(ppu->asNumber() > 0)) {
            sheet.error = file + ": \"pixelsPerUnit\" must be a number above 0";
            return sheet;
        }
        pixelsPerUnit = static_cast<float>(ppu->asNumber());
    }
    std::size_t folderEnd = file.rfind('/');
    // The image name is taken relative to the index's own folder: "icons.png" in
    // art/ui/icons.pictures.json becomes art/ui/icons.png.
    std::string imagePath = file.substr(0, folderEnd + 1) + image->asString();
    for (const auto& [frame, entry] : pictures->members()) {
        int rect[4];
        const DataValue* pivot = entry.find("pivot");
        if (!wholeNumbers(entry.find("rect"), 4, rect)) {
            // One bad entry makes the whole sheet unusable, even with pictures already added,
            // because find checks the error before it looks for a frame.
            sheet.error = file + ": picture '" + frame + "': \"rect\" must be [x, y, width, height] in whole pixels";
            return sheet;
        }
        auto data = std::make_shared<PictureData>();
        data->name = sheetName + "/" + frame;
        data->image = imagePath;
        data->x = rect[0];
        data->y = rect[1];
        data->width = rect[2];
        data->height = rect[3];
        data->pixelsPerUnit = pixelsPerUnit;
        // Without a pivot the record keeps its default, the centre. Values outside 0 to 1 are
        // accepted, which puts the pivot outside the region.
        if (pivot) {
            if (!pivot->isArray() || pivot->items().size() != 2 || !pivot->items()[0].isNumber() ||
                !pivot->items()[1].isNumber()) {
                sheet.error = file + ": picture '" + frame + "': \"pivot\" must be [x, y]";
                return sheet;
            }
            data->pivot = {static_cast<float>(pivot->items()[0].asNumber()), static_cast<float>(pivot->items()[1].asNumber())};
        }
        sheet.pictures.emplace(frame, Picture(std::move(data)));
    }
    return sheet;
}

Picture PictureCatalog::loadFile(const std::string& path, std::string& error) const {
    std::string err;
    auto bytes = assets_.read(path, err);
    if (!bytes) {
        error = "no picture file " + path + " (" + err + ")";
        return {};
    }
    // The size is in the header's first chunk, so the image need not be decoded here.
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    // A PNG starts with an 8-byte signature, then a 4-byte chunk length and the type IHDR at 12.
    // Width and height follow at 16 and 20, so 24 bytes are enough. The lengths are passed
    // explicitly to compare exact byte counts.
    if (bytes->size() < 24 || bytes->compare(0, 8, kSignature, 8) != 0 || bytes->compare(12, 4, "IHDR") != 0) {
        error = path + " is not a PNG file";
        return {};
    }
    auto data = std::make_shared<PictureData>();
    data->name = path;
    // x and y stay 0, so the region is the whole image.
    data->image = path;
    data->width = static_cast<int>(bigEndian(*bytes, 16));
    data->height = static_cast<int>(bigEndian(*bytes, 20));
    data->pixelsPerUnit = kDefaultPixelsPerUnit;
    return Picture(std::move(data));
}

}  // namespace host
