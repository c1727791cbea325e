/*
 * Answers point and bounding-box questions for a sized rectangle centred on its object, working
 * both out from the object's transform at each call.
 */
#include "host/maps/Area.h"

#include <algorithm>
#include <cmath>

#include "host/core/Object.h"

namespace host {

bool Area::contains(Vec2 world) const {
    const Transform& t = object().transform();
    Vec3 scale = t.lossyScale();
    // A mirrored object has a negative scale; without fabs the half extents would be negative and
    // no point could be inside.
    Vec2 half{size_.x * std::fabs(scale.x) / 2, size_.y * std::fabs(scale.y) / 2};
    // Turning the point back by the object's rotation allows a plain unturned comparison.
    Vec2 local = rotateDegrees(world - t.position().xy(), -t.rotation());
    // A hair of slack so that a point exactly on an edge stays inside after the turn.
    constexpr float kSlack = 1e-5f;
    return std::fabs(local.x) <= half.x + kSlack && std::fabs(local.y) <= half.y + kSlack;
}

void Area::worldBounds(Vec2& min, Vec2& max) const {
    const Transform& t = object().transform();
    Vec3 scale = t.lossyScale();
    Vec2 half{size_.x * std::fabs(scale.x) / 2, size_.y * std::fabs(scale.y) / 2};
    Vec2 centre = t.position().xy();
    min = max = centre;
    for (Vec2 corner : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}}) {
        Vec2 p = centre + rotateDegrees(corner, t.rotation());
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
}

}  // namespace host
