#pragma once

namespace waypoints {

class Node;

// A one-way link of the waypoint graph, from `startNode` to `endNode`. Both nodes belong
// to the graph that made the edge, which outlives it.
class Edge {
public:
    Edge(Node* from, Node* to) : startNode(from), endNode(to) {}

    Node* startNode;
    Node* endNode;
};

}  // namespace waypoints
