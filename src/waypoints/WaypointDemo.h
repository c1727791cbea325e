#pragma once
#include <vector>

#include "host/core/Behaviour.h"
#include "waypoints/Graph.h"

namespace waypoints {

// Shows the waypoint graph at work: at the start it makes a node for each of `Waypoints`
// and the one-way edges of `Links` (each a chain: [A, B, C] is A to B and B to C), then
// searches from the first waypoint to the last and logs the route. `Walker` walks the
// route at `Speed` units a second, rests `Rest` seconds at the goal and starts over.
// With `ShowEdges` the development overlay is on from the start; the edges are drawn
// whenever it is on. The `Remove...` flags are handed to the graph for every waypoint.
class WaypointDemo : public host::Behaviour {
public:
    std::vector<host::ObjectRef> Waypoints;
    std::vector<std::vector<host::ObjectRef>> Links;
    host::ObjectRef Walker;
    float Speed = 2.0f;
    float Rest = 1.0f;
    bool ShowEdges = true;
    bool RemoveRenderers = false;
    bool RemoveColliders = false;
    bool RemoveLabels = false;

    static void describe(host::Fields<WaypointDemo>& f) {
        f.field("Waypoints", &WaypointDemo::Waypoints);
        f.field("Links", &WaypointDemo::Links);
        f.field("Walker", &WaypointDemo::Walker);
        f.field("Speed", &WaypointDemo::Speed);
        f.field("Rest", &WaypointDemo::Rest);
        f.field("ShowEdges", &WaypointDemo::ShowEdges);
        f.field("RemoveRenderers", &WaypointDemo::RemoveRenderers);
        f.field("RemoveColliders", &WaypointDemo::RemoveColliders);
        f.field("RemoveLabels", &WaypointDemo::RemoveLabels);
    }

    void start() override;
    void update() override;
    void lateUpdate() override;

    const Graph& graph() const { return graph_; }
    // Whether the search found a route; the walker stays put without one.
    bool found() const { return found_; }

private:
    Graph graph_;
    bool found_ = false;
    int next_ = 0;  // the route point the walker heads for
    float rest_ = 0;
};

}  // namespace waypoints
