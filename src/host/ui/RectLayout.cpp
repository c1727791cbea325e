/*
 * Resolves anchors, pivot, offset and size to pixels.
 */
#include "host/ui/RectLayout.h"

namespace host {

Rect RectLayout::place(Rect parent, float scale) const {
    float ax0 = parent.x + parent.width * anchorMin.x, ay0 = parent.y + parent.height * anchorMin.y;
    float ax1 = parent.x + parent.width * anchorMax.x, ay1 = parent.y + parent.height * anchorMax.y;
    float w = (ax1 - ax0) + size.x * scale;
    float h = (ay1 - ay0) + size.y * scale;
    // With the defaults, a 200x100 parent at the origin and scale 2: w 200, h 60, pivot at (100,
    // 50), result {0, 20, 200, 60}.
    float px = ax0 + (ax1 - ax0) * pivot.x + offset.x * scale;
    float py = ay0 + (ay1 - ay0) * pivot.y + offset.y * scale;
    return {px - w * pivot.x, py - h * pivot.y, w, h};
}

}  // namespace host
