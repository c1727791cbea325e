#pragma once
#include <algorithm>

#include "host/core/Vec.h"

namespace host {

// An axis-aligned box in world units.
struct Bounds {
    Vec2 min{};
    Vec2 max{};

    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    // Half the size: how far the box reaches from its centre on each axis.
    Vec2 extents() const { return size() * 0.5f; }
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    bool overlaps(const Bounds& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }

    static Bounds around(Vec2 p) { return {p, p}; }
    void include(Vec2 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    void include(const Bounds& o) {
        include(o.min);
        include(o.max);
    }
};

}  // namespace host
