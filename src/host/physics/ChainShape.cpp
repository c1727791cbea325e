/*
 * Turns local points into a world-space outline and reports changes through geometryChanged().
 */
#include "host/physics/ChainShape.h"

namespace host {

void ChainShape::setPoints(std::vector<Vec2> points) {
    points_ = std::move(points);
    geometryChanged();
}

void ChainShape::setLoop(bool loop) {
    loop_ = loop;
    geometryChanged();
}

void ChainShape::geometry(ShapeGeometry& out) const {
    out.chain.clear();
    out.chain.reserve(points_.size());
    Vec2 shift = offset();
    // The offset is added before the transform, so it turns and scales with the object.
    for (Vec2 p : points_) out.chain.push_back(worldPoint(p + shift));
    out.loop = loop_;
}

}  // namespace host
