#pragma once
#include <cstdint>
#include <functional>

#include "host/core/Vec.h"

namespace host {

// The level geometry that route searches walk around: the world-space boxes of the solid
// shapes on objects tagged "Obstacle". Offered by the physics service; the route service
// reads it when a scene loads and again whenever the generation has moved on (a gate
// opened, a wall taken down).
class ObstacleSource {
public:
    virtual ~ObstacleSource() = default;
    virtual void forEachObstacle(const std::function<void(Vec2 min, Vec2 max)>& visit) const = 0;
    // Rises whenever an obstacle's shape came, went, was switched on or off or reshaped.
    virtual std::uint64_t obstacleGeneration() const { return 0; }
};

}  // namespace host
