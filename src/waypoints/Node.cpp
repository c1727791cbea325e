/*
 * Fills a node from its waypoint; a missing object leaves the position zero.
 */
#include "waypoints/Node.h"

namespace waypoints {

Node::Node(host::ObjectRef i) : id(std::move(i)) {
    if (!id) return;
    host::Vec3 p = id->transform().position();
    xPos = p.x;
    yPos = p.y;
    zPos = p.z;
}

}  // namespace waypoints
