#pragma once
#include <functional>

#include "host/core/Vec.h"

namespace host {

// The level geometry that route searches walk around: the world-space boxes of the solid
// shapes on objects tagged "Obstacle". Offered by the physics service; the route service
// reads it when a scene loads.
class ObstacleSource {
public:
    virtual ~ObstacleSource() = default;
    virtual void forEachObstacle(const std::function<void(Vec2 min, Vec2 max)>& visit) const = 0;
};

}  // namespace host
