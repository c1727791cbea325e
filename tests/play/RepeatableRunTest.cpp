#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "demo/RouteChaser.h"
#include "host/routes/Routes.h"
#include "support/BusyMachine.h"
#include "support/FrameFingerprint.h"
#include "support/RunProgram.h"
#include "support/StoreTestSupport.h"
#include "support/TestApp.h"

using testing_support::BusyMachine;
using testing_support::FrameFingerprint;
using testing_support::RunFingerprint;
using testing_support::TestApp;

namespace {

struct CrowdRun {
    RunFingerprint frames;
    // Frames whose route searches stopped at the budget with requests still waiting.
    int framesCutShort = 0;
    int routesHeard = 0;
};

// The map demo with a crowd of chasers after its lantern: 40 join at the start and 40
// more at frame 60, all asking at once; at frame 93, in a burst of requests, every third
// one leaves, most of them with a request still queued. Every real service runs (headless), at a fixed frame time. The
// demo's routes are short, so the profile's settings give the route service a budget
// that a burst of requests overruns (and a small headless screen, which keeps the run quick).
CrowdRun playCrowd() {
    testing_support::TempDir profile;
    testing_support::writeFile(profile.file("settings.json"), R"({
      "routes": {"expansionsPerFrame": 300},
      "draw": {"headlessWidth": 320, "headlessHeight": 180}
    })");
    TestApp::Options options;
    options.services = true;
    options.seed = 7;
    options.dataDir = profile.path();
    TestApp t(options);
    CrowdRun run;
    if (!t.loadScene("MapDemo")) {
        ADD_FAILURE() << testing::PrintToString(t.errors());
        return run;
    }
    host::App& app = t.app();
    host::Routes& routes = *app.service<host::Routes>();
    host::Object* lantern = app.find("Lantern");
    host::Object* first = app.find("Seeker");
    if (!lantern || !first) {
        ADD_FAILURE() << "the map demo has no lantern or no seeker";
        return run;
    }

    // Spots in the seeker's room, picked by the app's own random source.
    const host::WalkGrid& grid = routes.grid();
    const int room = grid.region(grid.nearestWalkable(grid.cellAt(first->transform().position().xy())));
    std::vector<int> cells;
    for (int y = 0; y < grid.height(); ++y)
        for (int x = 0; x < grid.width(); ++x)
            if (grid.region(grid.index(x, y)) == room) cells.push_back(grid.index(x, y));
    std::vector<host::Object*> crowd;
    auto join = [&](int count) {
        for (int i = 0; i < count; ++i) {
            host::Vec2 at = grid.centre(cells[static_cast<std::size_t>(app.random().range(0, static_cast<int>(cells.size())))]);
            host::Object* o = app.instantiate("map_demo_seeker", host::Vec3(at));
            ASSERT_TRUE(o);
            o->get<demo::RouteChaser>()->Target = lantern;
            crowd.push_back(o);
        }
    };

    FrameFingerprint fingerprint(app);
    for (int frame = 1; frame <= 360; ++frame) {
        if (frame == 1) join(40);
        if (frame == 60) join(40);
        if (frame == 93)
            for (std::size_t i = 0; i < crowd.size(); i += 3) app.remove(*crowd[i]);
        const std::size_t waiting = routes.queued();
        const std::uint64_t before = routes.answered();
        t.step();
        const std::uint64_t answered = routes.answered() - before;
        if (routes.frameExpansions() >= routes.options().expansionsPerFrame && answered < waiting) ++run.framesCutShort;
        run.frames.push_back(fingerprint.take());
    }
    app.forEachObject([&run](const host::Object& o) {
        if (auto* c = o.get<demo::RouteChaser>()) run.routesHeard += c->routes();
    });
    return run;
}

}  // namespace

// Which frame hears which route is counted in work done, not in time taken: the same scene,
// seed and frame time give the same frames, to the bit, on a machine with time to spare and
// on one with none.
TEST(RepeatableRun, ACrowdChasingByRoutesPlaysTheSameOnABusyMachine) {
    const CrowdRun calm = playCrowd();
    CrowdRun busy;
    {
        BusyMachine load;
        busy = playCrowd();
    }
    ASSERT_EQ(calm.frames.size(), 360u);
    // The crowd is large enough that the route budget really decides who hears when.
    EXPECT_GE(calm.framesCutShort, 10);
    EXPECT_GT(calm.routesHeard, 500);
    EXPECT_EQ(testing_support::firstDifference(calm.frames, busy.frames), "");
    EXPECT_EQ(calm.framesCutShort, busy.framesCutShort);
}
