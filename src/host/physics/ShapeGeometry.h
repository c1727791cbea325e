#pragma once
#include <array>
#include <vector>

#include "host/core/Vec.h"
#include "host/physics/Bounds.h"

namespace host {

// The smallest sizes the world accepts: Box2D aborts on boxes whose area vanishes, so a
// shape scaled to nothing becomes a speck instead.
constexpr float kMinHalfSize = 0.005f;
constexpr float kMinRadius = 0.005f;

// One solid piece of a shape, in world units: a turned box or a circle.
struct ShapePart {
    enum class Kind { Box, Circle };
    Kind kind = Kind::Box;
    Vec2 center{};
    Vec2 halfSize{};    // box
    float angle = 0;    // box, degrees
    float radius = 0;   // circle
};

// Where a shape is in the world right now, as the physics world builds it: up to three
// parts (a capsule is a box between two circles), or a chain of edges.
struct ShapeGeometry {
    std::array<ShapePart, 3> parts{};
    int partCount = 0;
    std::vector<Vec2> chain;
    bool loop = false;

    void add(const ShapePart& p) {
        if (partCount < static_cast<int>(parts.size())) parts[static_cast<std::size_t>(partCount++)] = p;
    }
    Bounds bounds() const;
    bool finite() const;
};

}  // namespace host
