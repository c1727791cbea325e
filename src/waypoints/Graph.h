#pragma once
#include <memory>
#include <vector>

#include "host/core/Object.h"
#include "waypoints/Edge.h"
#include "waypoints/Node.h"

namespace host {
class App;
}

namespace waypoints {

// A small path finder over waypoint objects: one node per waypoint, one-way edges between
// them, and an A* search whose route stays in `pathList` for the caller to read point by
// point. Plain data: nothing happens unless one of these calls is made. Every lookup is a
// linear scan, which is plenty for the handful of waypoints a scene places.
//
// Costs are squared distances (no square roots), both for an edge and for the estimate to
// the goal, so a route's cost is the sum of its squared edge lengths.
class Graph {
public:
    Graph() = default;
    // Edges and routes point at the nodes, so a graph is never copied.
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // All nodes and edges, in the order they were added; the route of the last
    // successful search, start first, goal last.
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<Edge> edges;
    std::vector<Node*> pathList;

    // Adds a node for the waypoint (each waypoint once: lookups find the first node of an
    // object), then strips the marker from the scene as asked: its collision shapes, its
    // picture, and the labels of it and its active descendants. A missing object adds nothing.
    void AddNode(const host::ObjectRef& id, bool removeRenderer = false, bool removeCollider = false,
                 bool removeId = false);
    // A one-way edge between the nodes of two waypoints; nothing when either has no node.
    void AddEdge(const host::ObjectRef& fromNode, const host::ObjectRef& toNode);
    // The first node of the object; null for an object with none (or a missing one).
    Node* findNode(const host::ObjectRef& id) const;

    // Searches from one waypoint to another; true when a route was found and put in
    // `pathList`. A failed search leaves the previous route in place.
    bool AStar(const host::ObjectRef& startId, const host::ObjectRef& endId);
    int getPathLength() const { return static_cast<int>(pathList.size()); }
    // The waypoint at `index` of the route (0 is the start); none outside the route.
    host::ObjectRef getPathPoint(int index) const;
    // One log line per waypoint of the route, in order: the waypoint's name.
    void printPath() const;
    // The edges in the development overlay, at the waypoints' current positions: a red
    // line along each, then a short blue ray back from its end showing which way it runs.
    void debugDraw() const;

    // The squared distance between the nodes' stored positions.
    static float distance(const Node& a, const Node& b);
    // The position of the smallest f; on a tie the later one. 0 for an empty list.
    static int lowestF(const std::vector<Node*>& l);

private:
    void reconstructPath(Node* start, Node* goal);

    // The app the waypoints live in, for the log and the overlay (kept so the route can
    // still be printed after its objects are gone).
    host::App* app_ = nullptr;
};

}  // namespace waypoints
