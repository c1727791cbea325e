#include "waypoints/WaypointDemo.h"

#include <string>

namespace waypoints {

void WaypointDemo::start() {
    if (ShowEdges) app().debugLines().setVisible(true);
    for (const host::ObjectRef& w : Waypoints) graph_.AddNode(w, RemoveRenderers, RemoveColliders, RemoveLabels);
    for (const auto& chain : Links)
        for (std::size_t i = 1; i < chain.size(); ++i) graph_.AddEdge(chain[i - 1], chain[i]);
    if (Waypoints.empty()) return;
    found_ = graph_.AStar(Waypoints.front(), Waypoints.back());
    if (!found_) {
        log("WaypointDemo: no route from the first waypoint to the last");
        return;
    }
    std::string head = "WaypointDemo: route of ";
    head += std::to_string(graph_.getPathLength());
    head += " waypoints";
    log(head);
    graph_.printPath();
    if (host::ObjectRef first = graph_.getPathPoint(0); first && Walker) {
        Walker->transform().setPosition(first->transform().position());
        next_ = 1;
    }
}

void WaypointDemo::update() {
    if (!found_ || !Walker) return;
    if (next_ >= graph_.getPathLength()) {
        // At the goal: rest, then back to the start.
        rest_ += deltaTime();
        if (rest_ < Rest) return;
        rest_ = 0;
        next_ = 0;
    }
    float step = Speed * deltaTime();
    host::Transform& walker = Walker->transform();
    while (next_ < graph_.getPathLength()) {
        host::ObjectRef point = graph_.getPathPoint(next_);
        if (!point) {  // a waypoint removed since the search: go on to the next one
            ++next_;
            continue;
        }
        host::Vec3 here = walker.position();
        host::Vec3 to = point->transform().position() - here;
        to.z = 0;
        float left = to.length();
        if (next_ == 0 || left <= step) {
            // The first point is where a walk starts over: the walker is put there.
            walker.setPosition({here.x + to.x, here.y + to.y, here.z});
            step = next_ == 0 ? step : step - left;
            ++next_;
            if (step <= 0) break;
        } else {
            walker.setPosition(here + to * (step / left));
            break;
        }
    }
}

void WaypointDemo::lateUpdate() {
    // After everything has moved this frame, so the lines sit where the waypoints are drawn.
    if (app().debugLines().visible()) graph_.debugDraw();
}

}  // namespace waypoints
