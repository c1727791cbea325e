/*
 * Reduces a built shape to the box around it and tells whether its numbers are finite. Both walk
 * the first partCount parts, then the chain.
 */
#include "host/physics/ShapeGeometry.h"

#include <cmath>

namespace host {

namespace {
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}  // namespace

Bounds ShapeGeometry::bounds() const {
    bool first = true;
    Bounds b;
    auto take = [&](Vec2 p) {
        if (first) {
            b = Bounds::around(p);
            first = false;
        } else {
            b.include(p);
        }
    };
    for (int i = 0; i < partCount; ++i) {
        const ShapePart& p = parts[static_cast<std::size_t>(i)];
        if (p.kind == ShapePart::Kind::Circle) {
            take(p.center - Vec2{p.radius, p.radius});
            take(p.center + Vec2{p.radius, p.radius});
            continue;
        }
        // The corner is turned before it is taken: half sizes 2 and 1 at 90 degrees reach 1
        // sideways and 2 up.
        for (Vec2 corner : {Vec2{-1, -1}, Vec2{1, -1}, Vec2{1, 1}, Vec2{-1, 1}})
            take(p.center + rotateDegrees({corner.x * p.halfSize.x, corner.y * p.halfSize.y}, p.angle));
    }
    for (Vec2 p : chain) take(p);
    return b;
}

bool ShapeGeometry::finite() const {
    for (int i = 0; i < partCount; ++i) {
        const ShapePart& p = parts[static_cast<std::size_t>(i)];
        // The host:: is needed, as plain finite would name this member function, which takes no
        // argument.
        if (!host::finite(p.center) || !host::finite(p.halfSize) || !std::isfinite(p.angle) ||
            !std::isfinite(p.radius))
            return false;
    }
    for (Vec2 p : chain)
        if (!host::finite(p)) return false;
    return true;
}

}  // namespace host
