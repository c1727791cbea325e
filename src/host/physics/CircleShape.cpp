/*
 * Turns a local radius into one world-space circle part.
 */
#include "host/physics/CircleShape.h"

#include <algorithm>
#include <cmath>

namespace host {

void CircleShape::setRadius(float radius) {
    radius_ = radius;
    geometryChanged();
}

void CircleShape::geometry(ShapeGeometry& out) const {
    Vec2 scale = worldScale();
    ShapePart p;
    p.kind = ShapePart::Kind::Circle;
    p.center = worldPoint(offset());
    // Radius -0.5 under scale (2, 3) gives 1.5; the sign is dropped.
    p.radius = std::max(std::fabs(radius_) * std::max(scale.x, scale.y), kMinRadius);
    out.add(p);
}

}  // namespace host
