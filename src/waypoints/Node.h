#pragma once
#include <vector>

#include "host/core/Object.h"
#include "waypoints/Edge.h"

namespace waypoints {

// One waypoint of a Graph. The position is copied when the node is made, so the search
// works on where the waypoint stood then, whatever the object does later.
class Node {
public:
    explicit Node(host::ObjectRef i);

    const host::ObjectRef& getId() const { return id; }

    // The edges leaving this node, in the order they were added.
    std::vector<Edge> edgelist;
    host::ObjectRef id;
    float xPos = 0, yPos = 0, zPos = 0;
    // The search's bookkeeping: f = g + h, g the best cost found from the start, h the
    // estimate to the goal, cameFrom the node before this one on that best route.
    float f = 0, g = 0, h = 0;
    Node* cameFrom = nullptr;
};

}  // namespace waypoints
