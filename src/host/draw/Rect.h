#pragma once
#include <string>

#include "host/core/Fields.h"

namespace host {

// An axis-aligned rectangle: a camera's viewport as fractions of the screen (origin at
// the bottom left), or a region of the screen in pixels (origin at the top left) where a
// function says so.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
    constexpr bool operator==(const Rect&) const = default;
    constexpr bool empty() const { return !(width > 0) || !(height > 0); }
};

// A region of the screen in whole pixels, origin at the top left.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const PixelRect&) const = default;
    constexpr bool empty() const { return width <= 0 || height <= 0; }
};

// A screen rectangle in whole pixels, each number cut toward zero and held within a
// billion pixels of the origin (NaN as 0): a float past int's range has no int to become,
// and sums of two of them still fit.
PixelRect wholePixels(Rect r);

template <>
struct FieldReader<Rect> {
    static constexpr const char* kind = "a rectangle [x, y, width, height]";
    static std::string read(const DataValue& v, Rect& out, BindContext& ctx);
};

}  // namespace host
