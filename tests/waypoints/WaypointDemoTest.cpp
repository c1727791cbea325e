#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/Service.h"
#include "support/TestApp.h"
#include "waypoints/WaypointDemo.h"

using testing_support::TestApp;
using waypoints::WaypointDemo;

namespace {

// Keeps the debug lines of each frame as they stand when the frame is drawn.
class LineKeeper : public host::Service {
public:
    explicit LineKeeper(host::App& app) : app_(app) {}
    void draw() override { lines = app_.debugLines().lines(); }
    std::vector<host::DebugLines::Line> lines;

private:
    host::App& app_;
};

LineKeeper* keeper = nullptr;

TestApp::Options demoOptions() {
    TestApp::Options o;
    o.services = true;
    o.setup = [](host::App& app) { keeper = &app.addService<LineKeeper>(app); };
    return o;
}

host::Vec2 at(TestApp& t, const char* path) { return t.path(path)->transform().position().xy(); }

}  // namespace

TEST(WaypointDemo, FindsTheRouteOfShortHopsAndWalksIt) {
    TestApp t(demoOptions());
    ASSERT_TRUE(t.loadScene("WaypointDemo"));
    t.step();
    EXPECT_TRUE(t.errors().empty()) << testing::PrintToString(t.errors());
    auto* demo = t.component<WaypointDemo>("Demo");
    ASSERT_TRUE(demo && demo->found());
    // The hops along the bottom cost 16 + 20 + 20 + 25 in squared lengths, the ones over
    // the top 25 + 29 + 53: the bottom wins, though it is longer to walk.
    std::vector<std::string> route;
    for (const auto& line : testing_support::logTexts(t.log())) {
        if (line.rfind("WaypointDemo", 0) == 0 || !route.empty()) route.push_back(line);
    }
    EXPECT_EQ(route, (std::vector<std::string>{"WaypointDemo: route of 5 waypoints", "Start", "Ford", "Bridge",
                                               "Well", "Goal"}));

    // 4 + 4.47 + 4.47 + 5 units at 2 a second: at the goal after 9 seconds, resting there
    // a second, then back at the start and on the first hop again.
    t.stepSeconds(9.2f);
    EXPECT_NEAR(at(t, "Lantern").x, at(t, "Waypoints/Goal").x, 1e-4f);
    EXPECT_NEAR(at(t, "Lantern").y, at(t, "Waypoints/Goal").y, 1e-4f);
    t.stepSeconds(0.5f);
    EXPECT_NEAR(at(t, "Lantern").x, at(t, "Waypoints/Goal").x, 1e-4f) << "resting";
    t.stepSeconds(0.5f);
    EXPECT_LT(host::distance(at(t, "Lantern"), at(t, "Waypoints/Start")), 0.6f) << "starting over";
    EXPECT_NEAR(at(t, "Lantern").y, at(t, "Waypoints/Start").y, 1e-4f) << "towards the ford";
}

TEST(WaypointDemo, DrawsEveryEdgeInTheOverlay) {
    TestApp t(demoOptions());
    ASSERT_TRUE(t.loadScene("WaypointDemo"));
    t.step();
    EXPECT_TRUE(t.app().debugLines().visible()) << "the demo turns the overlay on";
    // 3 + 4 edges along the two chains, one across and one back from the goal: a line and
    // a ray for each.
    EXPECT_EQ(keeper->lines.size(), 18u);
    t.app().debugLines().setVisible(false);
    t.step();
    EXPECT_TRUE(keeper->lines.empty()) << "nothing is drawn with the overlay off";
}
