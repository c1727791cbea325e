#include "waypoints/Graph.h"

#include <algorithm>
#include <string>

#include "host/core/App.h"
#include "host/core/Transform.h"
#include "host/draw/SpriteRenderer.h"
#include "host/physics/Shape.h"
#include "host/ui/WorldText.h"

namespace waypoints {

namespace {

bool contains(const std::vector<Node*>& list, const Node* n) {
    return std::find(list.begin(), list.end(), n) != list.end();
}

template <class C>
void removeAll(host::Object& o) {
    for (C* c : o.getAll<C>()) o.removeComponent(*c);
}

// The labelled objects below the waypoint go; the waypoint itself only loses its labels,
// because the node still needs the object (a removed waypoint would read as missing).
void removeLabels(host::Object& waypoint) {
    removeAll<host::WorldText>(waypoint);
    std::vector<host::Object*> below = waypoint.children();
    while (!below.empty()) {
        host::Object* o = below.back();
        below.pop_back();
        if (!o->activeInHierarchy()) continue;
        if (o->get<host::WorldText>()) {
            o->app().remove(*o);
            continue;  // everything below it goes with it
        }
        for (host::Object* c : o->children()) below.push_back(c);
    }
}

}  // namespace

void Graph::AddNode(const host::ObjectRef& id, bool removeRenderer, bool removeCollider, bool removeId) {
    if (!id) return;
    nodes.push_back(std::make_unique<Node>(id));
    if (!app_) app_ = &id->app();
    host::Object& o = *id;
    if (removeCollider) removeAll<host::Shape>(o);
    if (removeRenderer) removeAll<host::SpriteRenderer>(o);
    if (removeId) removeLabels(o);
}

void Graph::AddEdge(const host::ObjectRef& fromNode, const host::ObjectRef& toNode) {
    Node* from = findNode(fromNode);
    Node* to = findNode(toNode);
    if (!from || !to) return;
    edges.emplace_back(from, to);
    from->edgelist.emplace_back(from, to);
}

Node* Graph::findNode(const host::ObjectRef& id) const {
    // Without this a missing object would match the node of any waypoint removed since.
    if (!id) return nullptr;
    for (const auto& n : nodes)
        if (n->id == id) return n.get();
    return nullptr;
}

float Graph::distance(const Node& a, const Node& b) {
    float dx = a.xPos - b.xPos, dy = a.yPos - b.yPos, dz = a.zPos - b.zPos;
    return dx * dx + dy * dy + dz * dz;
}

int Graph::lowestF(const std::vector<Node*>& l) {
    int best = 0;
    for (std::size_t i = 0; i < l.size(); ++i)
        if (l[i]->f <= l[static_cast<std::size_t>(best)]->f) best = static_cast<int>(i);
    return best;
}

bool Graph::AStar(const host::ObjectRef& startId, const host::ObjectRef& endId) {
    Node* start = findNode(startId);
    Node* goal = findNode(endId);
    if (!start || !goal) return false;

    std::vector<Node*> open;
    std::vector<Node*> closed;
    start->g = 0;
    start->h = distance(*start, *goal);
    start->f = start->h;
    open.push_back(start);

    while (!open.empty()) {
        auto i = static_cast<std::size_t>(lowestF(open));
        Node* current = open[i];
        // The goal counts when it is taken from the open list, not when first reached: a
        // cheaper way to it may still turn up before then.
        if (current == goal) {
            reconstructPath(start, goal);
            return true;
        }
        open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
        closed.push_back(current);
        for (const Edge& e : current->edgelist) {
            Node* n = e.endNode;
            if (contains(closed, n)) continue;
            float tentative = current->g + distance(*current, *n);
            if (!contains(open, n)) {
                open.push_back(n);
            } else if (!(tentative < n->g)) {
                continue;
            }
            n->cameFrom = current;
            n->g = tentative;
            n->h = distance(*n, *goal);
            n->f = n->g + n->h;
        }
    }
    return false;
}

void Graph::reconstructPath(Node* start, Node* goal) {
    pathList.clear();
    pathList.push_back(goal);
    // From a waypoint to itself the route is that waypoint twice. Its cameFrom is left
    // over from some earlier search and may lead round a loop of old links that never
    // reaches it, so it is not followed.
    if (start != goal) {
        for (Node* p = goal->cameFrom; p && p != start; p = p->cameFrom) pathList.push_back(p);
    }
    pathList.push_back(start);
    std::reverse(pathList.begin(), pathList.end());
}

host::ObjectRef Graph::getPathPoint(int index) const {
    if (index < 0 || index >= getPathLength()) return {};
    return pathList[static_cast<std::size_t>(index)]->id;
}

void Graph::printPath() const {
    if (!app_) return;
    for (const Node* n : pathList) {
        if (n->id) {
            app_->log().info(n->id->name());
        } else {
            app_->log().info("(removed waypoint)");
        }
    }
}

void Graph::debugDraw() const {
    if (!app_) return;
    host::DebugLines& lines = app_->debugLines();
    constexpr host::Color kEdge{1, 0, 0, 1};
    constexpr host::Color kDirection{0, 0, 1, 1};
    // The objects' positions now, not the stored ones: the drawing shows where the
    // waypoints have gone; an edge whose waypoint is gone is not drawn.
    for (const Edge& e : edges) {
        if (!e.startNode->id || !e.endNode->id) continue;
        lines.line(e.startNode->id->transform().position().xy(), e.endNode->id->transform().position().xy(), kEdge);
    }
    for (const Edge& e : edges) {
        if (!e.startNode->id || !e.endNode->id) continue;
        host::Vec2 from = e.startNode->id->transform().position().xy();
        host::Vec2 to = e.endNode->id->transform().position().xy();
        lines.ray(to, (from - to) * 0.05f, kDirection);
    }
}

}  // namespace waypoints
