/*
 * Turns a box's local size into one world-space part, rebuilt from the transform at every
 * geometry() call.
 */
#include "host/physics/BoxShape.h"

#include <algorithm>
#include <cmath>

namespace host {

void BoxShape::setSize(Vec2 size) {
    size_ = size;
    geometryChanged();
}

void BoxShape::geometry(ShapeGeometry& out) const {
    Vec2 scale = worldScale();
    ShapePart p;
    p.kind = ShapePart::Kind::Box;
    p.center = worldPoint(offset());
    // Size (-2, 1) under scale (3, 1) gives half sizes 3 and 0.5.
    p.halfSize = {std::max(std::fabs(size_.x) * scale.x * 0.5f, kMinHalfSize),
                  std::max(std::fabs(size_.y) * scale.y * 0.5f, kMinHalfSize)};
    p.angle = worldRotation();
    out.add(p);
}

}  // namespace host
