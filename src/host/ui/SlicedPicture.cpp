/*
 * Cuts a picture into a 3x3 grid of smaller pictures, keeps them in a cache, and draws them on a
 * matching grid of screen rectangles. Source cuts are in art pixels and depend only on picture and
 * border; target cuts are worked out at each draw from the rectangle and scale.
 */
#include "host/ui/SlicedPicture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "host/draw/detail/Painter.h"

namespace host {

const SlicedPictures::Parts& SlicedPictures::parts(const Picture& picture, int border) {
    auto key = std::make_tuple(picture.name(), border);
    auto it = cache_.find(key);
    if (it != cache_.end()) return it->second;
    const PictureData& d = *picture.data();
    // Leaves at least one pixel in the middle: a border of 6 on a width of 9 becomes 4, with 1
    // left to stretch.
    int bx = std::min(border, (d.width - 1) / 2), by = std::min(border, (d.height - 1) / 2);
    int xs[4] = {d.x, d.x + bx, d.x + d.width - bx, d.x + d.width};
    int ys[4] = {d.y, d.y + by, d.y + d.height - by, d.y + d.height};
    Parts p;
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            auto part = std::make_shared<PictureData>(d);
            part->name = d.name + "#" + std::to_string(row * 3 + col);
            part->x = xs[col];
            part->y = ys[row];
            part->width = xs[col + 1] - xs[col];
            part->height = ys[row + 1] - ys[row];
            p[row * 3 + col] = Picture(std::move(part));
        }
    // References into a std::map survive later insertions, so the result stays valid as the cache
    // grows.
    return cache_.emplace(key, p).first->second;
}

void SlicedPictures::draw(Painter& painter, const Picture& picture, int border, Rect screen, float scale,
                          Color color) {
    if (!picture || screen.empty()) return;
    // Rounds both edges rather than the width, so rectangles that share an edge still meet: x 10.4
    // and width 5.2 run from 10 to 16.
    Rect r{std::round(screen.x), std::round(screen.y), std::round(screen.x + screen.width) - std::round(screen.x),
           std::round(screen.y + screen.height) - std::round(screen.y)};
    if (border <= 0 || picture.width() < 3 || picture.height() < 3) {
        painter.drawPicture(picture, r, color);
        return;
    }
    const Parts& p = parts(picture, border);
    float cornerW = std::max(1.0f, std::round(p[0].width() * scale)), cornerH = std::max(1.0f, std::round(p[0].height() * scale));
    // Corners shrink when the target is too small for both: a width of 7 with corners of 6 uses 3,
    // leaving 1 between.
    float cx = std::min(cornerW, std::floor(r.width / 2)), cy = std::min(cornerH, std::floor(r.height / 2));
    float xs[4] = {r.x, r.x + cx, r.x + r.width - cx, r.x + r.width};
    float ys[4] = {r.y, r.y + cy, r.y + r.height - cy, r.y + r.height};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect dst{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (!dst.empty()) painter.drawPicture(p[row * 3 + col], dst, color);
        }
}

}  // namespace host
