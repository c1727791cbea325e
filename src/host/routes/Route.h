#pragma once
#include <string>
#include <vector>

#include "host/core/Vec.h"

namespace host {

// The answer to a route request: the points to steer through, in world coordinates, from
// the start of the route to its end; or an error (no waypoints, and why).
struct Route {
    bool error = false;
    std::vector<Vec3> waypoints;
    std::string message;
};

}  // namespace host
