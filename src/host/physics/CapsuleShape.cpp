#include "host/physics/CapsuleShape.h"

#include <algorithm>
#include <cmath>

namespace host {

void CapsuleShape::setSize(Vec2 size) {
    size_ = size;
    geometryChanged();
}

void CapsuleShape::geometry(ShapeGeometry& out) const {
    Vec2 scale = worldScale();
    float w = std::fabs(size_.x) * scale.x;
    float h = std::fabs(size_.y) * scale.y;
    float rotation = worldRotation();
    Vec2 center = worldPoint(offset());
    bool standing = h >= w;
    float radius = std::max(std::min(w, h) * 0.5f, kMinRadius);
    // Half the length of the straight part between the two round ends.
    float reach = std::max(std::max(w, h) * 0.5f - radius, 0.0f);
    Vec2 axis = rotateDegrees(standing ? Vec2{0, 1} : Vec2{1, 0}, rotation);

    // Always three parts, even when the ends meet: the world can then resize the capsule
    // in place, keeping its contacts.
    ShapePart middle;
    middle.kind = ShapePart::Kind::Box;
    middle.center = center;
    float along = std::max(reach, kMinHalfSize);
    middle.halfSize = standing ? Vec2{radius, along} : Vec2{along, radius};
    middle.angle = rotation;
    out.add(middle);
    for (float side : {1.0f, -1.0f}) {
        ShapePart end;
        end.kind = ShapePart::Kind::Circle;
        end.center = center + axis * (reach * side);
        end.radius = radius;
        out.add(end);
    }
}

}  // namespace host
