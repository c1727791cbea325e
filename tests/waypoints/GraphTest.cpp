/*
 * Checks the waypoint graph on small layouts: objects are created in a TestApp, added as nodes,
 * joined by one-way edges and searched with AStar, and the route, the debug lines and the log are
 * compared. waypointsAt adds the objects in list order to an empty graph, so objs[i] and
 * g.nodes[i] belong together, and route turns a found path back into those indices. A node keeps
 * the position it was made with and the costs and links of earlier searches, while drawing reads
 * the objects as they are now; several tests depend on that difference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "host/draw/SpriteRenderer.h"
#include "host/physics/BoxShape.h"
#include "host/ui/WorldText.h"
#include "support/TestApp.h"
#include "waypoints/Graph.h"

using testing_support::TestApp;
using waypoints::Graph;
using waypoints::Node;

namespace {

TestApp::Options opts() {
    TestApp::Options o;
    o.gameAssets = false;
    return o;
}

// Waypoint objects named W0, W1, ... at the given places, each added to the graph once.
std::vector<host::Object*> waypointsAt(TestApp& t, Graph& g, const std::vector<host::Vec3>& at) {
    // These are plain pointers to objects that belong to the app, so they are good only while the
    // TestApp lives and the object has not been removed.
    std::vector<host::Object*> out;
    for (std::size_t i = 0; i < at.size(); ++i) {
        host::Object& o = t.app().createObject("W" + std::to_string(i));
        o.transform().setPosition(at[i]);
        g.AddNode(o);
        out.push_back(&o);
    }
    return out;
}

// The route as waypoint positions in the list of objects (-1 for one not in it).
std::vector<int> route(const Graph& g, const std::vector<host::Object*>& objs) {
    std::vector<int> out;
    for (int i = 0; i < g.getPathLength(); ++i) {
        // A point whose object has been removed gives a null pointer here, which matches no entry
        // and so also comes out as -1.
        host::Object* o = g.getPathPoint(i).get();
        int at = -1;
        for (std::size_t k = 0; k < objs.size(); ++k)
            if (objs[k] == o) at = static_cast<int>(k);
        out.push_back(at);
    }
    return out;
}

// Edges, from, to and path are all indices into points. An edge pair runs from its first index to
// its second only.
struct SearchCase {
    const char* name;
    std::vector<host::Vec3> points;
    std::vector<std::pair<int, int>> edges;
    int from, to;
    bool found;
    std::vector<int> path;  // empty: no route
};

// The height of a triangle with sides of 2: (1, kRoot3) is 1 + 3 = 4 in squared distance from both
// (0, 0) and (2, 0).
const float kRoot3 = std::sqrt(3.0f);

}  // namespace

TEST(Graph, SearchesSmallGraphs) {
    // The order of the edges is part of a case, because it sets the order of the open list and so
    // decides ties. In the first tie, waypoints 1 and 2 each have cost 2 so far and squared
    // distance 2 to the goal, so f is 4 for both.
    const std::vector<SearchCase> cases = {
        {"a straight line", {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 2}}, 0, 2, true, {0, 1, 2}},
        // Squared costs: through 1 it is 1 + 1, through 2 it is 4 + 4. The dear branch is
        // listed first so the order of the edges cannot be what picks the cheap one.
        {"a diamond: the cheaper branch wins",
         {{0, 0}, {1, 0}, {1, kRoot3}, {2, 0}},
         {{0, 2}, {0, 1}, {2, 3}, {1, 3}},
         0, 3, true, {0, 1, 3}},
        // The goal is reached at once by the direct edge (cost 4), but is only taken from
        // the open list after the way round (1 + 1) has made it cheaper.
        {"a direct edge dearer than the way round", {{0, 0}, {1, 0}, {2, 0}}, {{0, 2}, {0, 1}, {1, 2}}, 0, 2, true,
         {0, 1, 2}},
        {"a one-way edge, along it", {{0, 0}, {1, 0}}, {{0, 1}}, 0, 1, true, {0, 1}},
        {"a one-way edge, against it", {{0, 0}, {1, 0}}, {{0, 1}}, 1, 0, false, {}},
        {"an unreachable goal", {{0, 0}, {1, 0}, {5, 5}}, {{0, 1}, {1, 0}}, 0, 2, false, {}},
        {"edges back to where the search has been", {{0, 0}, {1, 0}, {2, 0}}, {{0, 1}, {1, 0}, {1, 2}, {2, 1}}, 0,
         2, true, {0, 1, 2}},
        {"start equals goal: that waypoint twice", {{0, 0}, {1, 0}}, {{0, 1}}, 0, 0, true, {0, 0}},
        // 1 and 2 both have f = 4 on the open list; the later one (2) is taken first, and
        // the goal, reached from it with f = 4 too, is later than 1 as well.
        {"a tie: the later open node first", {{0, 0}, {1, 1}, {1, -1}, {2, 0}}, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, 0,
         3, true, {0, 2, 3}},
        {"a tie, the edges the other way round", {{0, 0}, {1, 1}, {1, -1}, {2, 0}}, {{0, 2}, {0, 1}, {2, 3}, {1, 3}},
         0, 3, true, {0, 1, 3}},
        {"depth counts", {{0, 0, 0}, {1, 0, 3}, {1, 0, 0}, {2, 0, 0}}, {{0, 1}, {0, 2}, {1, 3}, {2, 3}}, 0, 3, true,
         {0, 2, 3}},
    };
    for (const SearchCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new app and graph for each case, so that no costs or links pass from one case to the
        // next.
        TestApp t(opts());
        Graph g;
        auto objs = waypointsAt(t, g, c.points);
        for (auto [a, b] : c.edges) g.AddEdge(objs[static_cast<std::size_t>(a)], objs[static_cast<std::size_t>(b)]);
        host::ObjectRef from = objs[static_cast<std::size_t>(c.from)];
        host::ObjectRef to = objs[static_cast<std::size_t>(c.to)];
        EXPECT_EQ(g.AStar(from, to), c.found);
        EXPECT_EQ(route(g, objs), c.path);
        // The costs and links the first search left on the nodes change nothing.
        EXPECT_EQ(g.AStar(from, to), c.found) << "searched again";
        EXPECT_EQ(route(g, objs), c.path) << "searched again";
    }
}

TEST(Graph, TheRouteIsReadPointByPoint) {
    TestApp t(opts());
    Graph g;
    auto objs = waypointsAt(t, g, {{0, 0}, {1, 0}, {2, 0}});
    // Reading a route that does not exist is allowed: the length is 0 and the point is an empty
    // reference.
    EXPECT_EQ(g.getPathLength(), 0) << "no route before a search";
    EXPECT_FALSE(g.getPathPoint(0));
    g.AddEdge(objs[0], objs[1]);
    g.AddEdge(objs[1], objs[2]);
    ASSERT_TRUE(g.AStar(objs[0], objs[2]));
    ASSERT_EQ(g.getPathLength(), 3);
    EXPECT_EQ(g.getPathPoint(0).get(), objs[0]);
    EXPECT_EQ(g.getPathPoint(1).get(), objs[1]);
    EXPECT_EQ(g.getPathPoint(2).get(), objs[2]);
    EXPECT_FALSE(g.getPathPoint(3)) << "past the end: none";
    EXPECT_FALSE(g.getPathPoint(-1)) << "before the start: none";

    // Clearing the log first leaves only what printPath writes, one line for each point.
    t.log().clear();
    g.printPath();
    EXPECT_EQ(testing_support::logTexts(t.log()), (std::vector<std::string>{"W0", "W1", "W2"}));
}

TEST(Graph, AFailedSearchKeepsTheLastRoute) {
    TestApp t(opts());
    Graph g;
    auto objs = waypointsAt(t, g, {{0, 0}, {1, 0}, {2, 0}});
    host::Object& stranger = t.app().createObject("NotAWaypoint");
    g.AddEdge(objs[0], objs[1]);
    ASSERT_TRUE(g.AStar(objs[0], objs[1]));
    // Each of these failures must leave the stored path alone, so a caller has to go by the result
    // of AStar: the path length stays 2 throughout.
    EXPECT_FALSE(g.AStar(objs[1], objs[0])) << "against the edge";
    EXPECT_FALSE(g.AStar(objs[0], objs[2])) << "no way there";
    EXPECT_FALSE(g.AStar(objs[0], stranger)) << "a goal with no node";
    EXPECT_FALSE(g.AStar(stranger, objs[1])) << "a start with no node";
    EXPECT_FALSE(g.AStar(nullptr, nullptr)) << "no objects at all";
    EXPECT_EQ(route(g, objs), (std::vector<int>{0, 1}));
}

TEST(Graph, EdgesNeedBothNodes) {
    TestApp t(opts());
    Graph g;
    auto objs = waypointsAt(t, g, {{0, 0}, {1, 0}});
    host::Object& stranger = t.app().createObject("NotAWaypoint");
    g.AddEdge(objs[0], stranger);
    g.AddEdge(stranger, objs[0]);
    g.AddEdge(objs[0], nullptr);
    // An edge is recorded twice, in the graph's list and in its start node's own list. A refused
    // edge must appear in neither, or drawing and searching would disagree.
    EXPECT_TRUE(g.edges.empty());
    EXPECT_TRUE(g.nodes[0]->edgelist.empty());

    g.AddEdge(objs[0], objs[1]);
    g.AddEdge(objs[0], objs[1]);  // not checked for doubles
    ASSERT_EQ(g.edges.size(), 2u);
    ASSERT_EQ(g.nodes[0]->edgelist.size(), 2u);
    // Edges point at the nodes themselves, not at places in the nodes list, so they stay good when
    // that list grows.
    EXPECT_EQ(g.edges[0].startNode, g.nodes[0].get());
    EXPECT_EQ(g.edges[0].endNode, g.nodes[1].get());
    EXPECT_TRUE(g.nodes[1]->edgelist.empty()) << "edges are one-way";
}

TEST(Graph, ANodeCopiesItsWaypointWhenMade) {
    TestApp t(opts());
    host::Object& o = t.app().createObject("Post");
    o.transform().setPosition({1, 2, 3});
    Node n(o);
    // The id leads back to the live object, but the coordinates are a copy and do not follow it
    // afterwards.
    EXPECT_EQ(n.getId().get(), &o);
    EXPECT_EQ(n.xPos, 1);
    EXPECT_EQ(n.yPos, 2);
    EXPECT_EQ(n.zPos, 3);
    EXPECT_EQ(n.f, 0);
    EXPECT_EQ(n.g, 0);
    EXPECT_EQ(n.h, 0);
    EXPECT_EQ(n.cameFrom, nullptr);
    EXPECT_TRUE(n.edgelist.empty());
}

TEST(Graph, AWaypointAddedTwiceIsFoundByItsFirstNode) {
    TestApp t(opts());
    Graph g;
    auto objs = waypointsAt(t, g, {{0, 0}, {1, 0}});
    objs[0]->transform().setPosition({5, 0, 0});
    g.AddNode(objs[0]);
    ASSERT_EQ(g.nodes.size(), 3u);
    EXPECT_EQ(g.nodes[2]->xPos, 5) << "the second node has the position of its own time";
    EXPECT_EQ(g.findNode(objs[0]), g.nodes[0].get());
    // AddEdge looks its nodes up by object, and the lookup stops at the first match. The second
    // node for the same object therefore gets no edge, and the search starts from the first.
    g.AddEdge(objs[0], objs[1]);
    EXPECT_EQ(g.nodes[0]->edgelist.size(), 1u);
    EXPECT_TRUE(g.nodes[2]->edgelist.empty());
    ASSERT_TRUE(g.AStar(objs[0], objs[1]));
    EXPECT_EQ(g.pathList.front(), g.nodes[0].get());

    g.AddNode(nullptr);
    EXPECT_EQ(g.nodes.size(), 3u) << "a missing object adds nothing";
    EXPECT_EQ(g.findNode(nullptr), nullptr);
}

TEST(Graph, DistanceIsSquaredAndLowestFTakesTheLastOfEquals) {
    TestApp t(opts());
    Graph g;
    waypointsAt(t, g, {{0, 0, 0}, {3, 4, 0}, {0, 0, 0}});
    // 3 * 3 + 4 * 4 = 25, with no square root taken.
    EXPECT_EQ(Graph::distance(*g.nodes[0], *g.nodes[1]), 25);
    EXPECT_EQ(Graph::distance(*g.nodes[1], *g.nodes[0]), 25);

    // The result is an index into the list passed in. An empty list also gives 0, so a caller must
    // check for that before using the index.
    EXPECT_EQ(Graph::lowestF({}), 0);
    g.nodes[0]->f = 2;
    g.nodes[1]->f = 1;
    g.nodes[2]->f = 1;
    // With f values 2, 1, 1 the later of the two lowest wins, index 2. In the next list the values
    // are 1, 2, so the answer is 0, although that node is number 1 in the graph.
    EXPECT_EQ(Graph::lowestF({g.nodes[0].get(), g.nodes[1].get(), g.nodes[2].get()}), 2);
    EXPECT_EQ(Graph::lowestF({g.nodes[1].get(), g.nodes[0].get()}), 0);
}

// Earlier searches leave links that run in a loop: 2 came from 0, 0 from 1 and 1 from 0.
// A search from 2 to itself must not follow them round for ever.
TEST(Graph, StartEqualsGoalStaysFiniteAfterEarlierSearches) {
    TestApp t(opts());
    Graph g;
    auto objs = waypointsAt(t, g, {{0, 0}, {1, 0}, {0, 1}});
    g.AddEdge(objs[0], objs[1]);
    g.AddEdge(objs[0], objs[2]);
    g.AddEdge(objs[1], objs[0]);
    // This search links 1 and 2 back to 0, and the next one links 0 back to 1. Going back from 2
    // then gives 0, 1, 0, 1 and so on, without meeting 2 again.
    ASSERT_TRUE(g.AStar(objs[0], objs[2]));
    ASSERT_TRUE(g.AStar(objs[1], objs[0]));
    // The links are asserted because the test proves something only if the loop really is there
    // before the last search.
    ASSERT_EQ(g.nodes[0]->cameFrom, g.nodes[1].get());
    ASSERT_EQ(g.nodes[1]->cameFrom, g.nodes[0].get());
    ASSERT_EQ(g.nodes[2]->cameFrom, g.nodes[0].get());
    EXPECT_TRUE(g.AStar(objs[2], objs[2]));
    EXPECT_EQ(route(g, objs), (std::vector<int>{2, 2}));
}

TEST(Graph, MovingAWaypointMovesItsLinesButNotTheSearch) {
    TestApp t(opts());
    Graph g;
    auto objs = waypointsAt(t, g, {{0, 0}, {1, 0}, {1, kRoot3}, {2, 0}});
    g.AddEdge(objs[0], objs[1]);
    g.AddEdge(objs[0], objs[2]);
    g.AddEdge(objs[1], objs[3]);
    g.AddEdge(objs[2], objs[3]);
    // The move comes after the node was made. From the stored place the way through 1 costs 1 + 1
    // = 2 against 8 through 2; from the new place it would cost 200 + 164, and the route would go
    // through 2.
    objs[1]->transform().setPosition({10, 10, 0});
    ASSERT_TRUE(g.AStar(objs[0], objs[3]));
    EXPECT_EQ(route(g, objs), (std::vector<int>{0, 1, 3})) << "the search uses where 1 stood when added";

    host::DebugLines& lines = t.app().debugLines();
    lines.clear();
    g.debugDraw();
    // With four edges, l[i] is the line of edge i and l[4 + i] is its ray.
    ASSERT_EQ(lines.lines().size(), 8u) << "a line and a ray for every edge";
    const auto& l = lines.lines();
    // The lines first, in the order of the edges, at the objects' positions now.
    EXPECT_EQ(l[0].from, host::Vec2(0, 0));
    EXPECT_EQ(l[0].to, host::Vec2(10, 10));
    EXPECT_EQ(l[2].from, host::Vec2(10, 10));
    EXPECT_EQ(l[2].to, host::Vec2(2, 0));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(l[static_cast<std::size_t>(i)].color, host::Color(1, 0, 0, 1));
    // Then the rays: from each edge's end a twentieth of the way back to its start.
    EXPECT_EQ(l[4].from, host::Vec2(10, 10));
    // Edge 0 ends at (10, 10) and starts at (0, 0): 10 + (0 - 10) / 20 = 9.5. Edge 2 ends at (2,
    // 0) and starts at (10, 10): 2 + 8 / 20 = 2.4 and 0 + 10 / 20 = 0.5.
    EXPECT_NEAR(l[4].to.x, 9.5f, 1e-5f);
    EXPECT_NEAR(l[4].to.y, 9.5f, 1e-5f);
    EXPECT_EQ(l[6].from, host::Vec2(2, 0));
    EXPECT_NEAR(l[6].to.x, 2.4f, 1e-5f);
    EXPECT_NEAR(l[6].to.y, 0.5f, 1e-5f);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(l[static_cast<std::size_t>(i)].color, host::Color(0, 0, 1, 1));
}

TEST(Graph, ARemovedWaypointKeepsItsNodeButLeavesTheDrawing) {
    TestApp t(opts());
    Graph g;
    auto objs = waypointsAt(t, g, {{0, 0}, {1, 0}, {2, 0}});
    g.AddEdge(objs[0], objs[1]);
    g.AddEdge(objs[1], objs[2]);
    t.app().remove(*objs[1]);
    t.step();
    ASSERT_TRUE(g.AStar(objs[0], objs[2])) << "the node keeps its stored position";
    EXPECT_EQ(g.getPathLength(), 3);
    // The length still counts the removed waypoint, so whoever walks the route must check each
    // point before using it.
    EXPECT_FALSE(g.getPathPoint(1));
    t.log().clear();
    g.printPath();
    EXPECT_EQ(testing_support::logTexts(t.log()), (std::vector<std::string>{"W0", "(removed waypoint)", "W2"}));
    t.app().debugLines().clear();
    g.debugDraw();
    EXPECT_TRUE(t.app().debugLines().lines().empty()) << "both edges touch the removed waypoint";
}

TEST(Graph, AddingANodeStripsTheMarkerAsAsked) {
    // The three flags are passed to AddNode in this order, and each is tried alone, so a mix-up
    // between them would show.
    struct Case {
        const char* name;
        bool renderer, collider, label;
    };
    const Case cases[] = {
        {"nothing", false, false, false},
        {"the picture", true, false, false},
        {"the shape", false, true, false},
        {"the labels", false, false, true},
        {"everything", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestApp t(opts());
        host::Object& post = t.app().createObject("Post");
        post.add<host::SpriteRenderer>();
        post.add<host::BoxShape>();
        post.add<host::WorldText>();
        // The children cover the different places a label can be: directly below the post, on an
        // inactive object, and one level deeper under an object that has no label itself.
        host::Object& label = t.app().createObject("Label", &post);
        label.add<host::WorldText>();
        host::Object& hidden = t.app().createObject("HiddenLabel", &post);
        hidden.add<host::WorldText>();
        hidden.setActive(false);
        host::Object& plain = t.app().createObject("Plain", &post);
        host::Object& deep = t.app().createObject("DeepLabel", &plain);
        deep.add<host::WorldText>();
        // References are taken before anything is removed, because they turn empty when their
        // object goes; the plain C++ references above must not be used for that check.
        host::ObjectRef labelRef = label, hiddenRef = hidden, plainRef = plain, deepRef = deep;

        Graph g;
        g.AddNode(post, c.renderer, c.collider, c.label);
        t.step();
        ASSERT_TRUE(g.findNode(post)) << "the waypoint itself stays";
        // Comparing with the flag checks both directions: the part is gone when asked for and
        // still there when not.
        EXPECT_EQ(post.get<host::SpriteRenderer>() == nullptr, c.renderer);
        EXPECT_EQ(post.get<host::BoxShape>() == nullptr, c.collider);
        // On the post only the text component goes, since the waypoint must stay; a child with an
        // active label is removed as a whole object.
        EXPECT_EQ(post.get<host::WorldText>() == nullptr, c.label);
        EXPECT_EQ(!labelRef, c.label);
        EXPECT_EQ(!deepRef, c.label);
        EXPECT_TRUE(hiddenRef) << "only active labels go";
        EXPECT_TRUE(plainRef) << "objects with no label stay";
    }
}
