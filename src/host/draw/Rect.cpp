/*
 * Converts rectangles to whole pixels and reads them from data, checking the numbers before
 * anything is stored.
 */
#include "host/draw/Rect.h"

#include <algorithm>

namespace host {

PixelRect wholePixels(Rect r) {
    // Only NaN differs from itself, and it must be caught before the cast. 12.9 gives 12, and -0.5
    // gives 0.
    auto whole = [](float v) { return v == v ? static_cast<int>(std::clamp(v, -1e9f, 1e9f)) : 0; };
    return {whole(r.x), whole(r.y), whole(r.width), whole(r.height)};
}

std::string FieldReader<Rect>::read(const DataValue& v, Rect& out, BindContext&) {
    if (!v.isArray() || v.items().size() != 4) return "expected a rectangle [x, y, width, height], got " + v.describe();
    float n[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!v.items()[i].isNumber()) return "expected a rectangle [x, y, width, height], got " + v.describe();
        n[i] = static_cast<float>(v.items()[i].asNumber());
    }
    // Zero is allowed and makes an empty rectangle.
    if (n[2] < 0 || n[3] < 0) return "a rectangle's width and height cannot be negative, got " + v.describe();
    out = {n[0], n[1], n[2], n[3]};
    return {};
}

}  // namespace host
