/*
 * Drives whole apps frame by frame and checks how route requests are queued, answered, refused and
 * dropped. A test loads a scene, calls request on a RouteSeeker and steps the app; during a step
 * the Routes service works through the waiting requests and hands each result to the callback
 * given with it. Two limits in the options, searches and expanded cells per frame, decide how many
 * are answered in one step, and the rest keep their order for later ones. findNow bypasses that
 * queue and answers at once, which suits the tests of how the grid follows the obstacles.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "host/routes/RouteSeeker.h"
#include "host/routes/Routes.h"
#include "support/RoutesTestSupport.h"

using host::Route;
using host::Routes;
using host::RouteSeeker;
using host::Vec3;
using host::WalkGrid;
using testing_support::FakeObstacles;
using testing_support::routesAppOptions;
using testing_support::TestApp;
using testing_support::unitCells;

namespace {

// A floor from x 0 to 20 with room above up to y 10 (a flat box marks the top), and the
// same with a wall in the middle.
const std::vector<WalkGrid::Box> kFloor = {
    {{0, 0}, {20, 1}},
    {{0, 10}, {0.1f, 10}},
};
// Most requests here run at y 2 from x 2 to x 17, so the wall blocks the straight way and a route
// has to pass above y 6.
const std::vector<WalkGrid::Box> kLevel = {
    {{0, 0}, {20, 1}},
    {{9, 1}, {10, 6}},
    {{0, 10}, {0.1f, 10}},
};

const char* kScene = R"({"objects": [{"name": "Enemy", "components": [{"type": "RouteSeeker"}]}]})";

// Only for apps that have the route service, since the pointer is dereferenced at once.
Routes& routesOf(TestApp& t) { return *t.app().service<Routes>(); }

// Asks for a route from its physics-step hook or its frame hook, as the game's enemies do,
// and records when and what it heard.
class Chaser : public host::Behaviour {
public:
    Vec3 from{2, 2, 0}, to{17, 2, 0};
    bool askInPhysics = false;
    bool askAgainWhenAnswered = false;
    // Requests still to be made. The hooks run again and again, so without this count the chaser
    // would ask each time.
    int asks = 1;
    std::vector<Route> heard;
    std::vector<std::uint64_t> heardInFrame;
    std::uint64_t askedInFrame = 0;
    // True only while the hook's own call to request runs. An answer given on the spot would find
    // it still set, and the callback reports that as a failure.
    bool insideOwnHook = false;

    void fixedUpdate() override {
        if (askInPhysics) ask();
    }
    void update() override {
        if (!askInPhysics) ask();
    }
    void ask() {
        if (asks <= 0) return;
        --asks;
        insideOwnHook = true;
        askedInFrame = app().frameCount();
        getComponent<RouteSeeker>()->request(from, to, [this](const Route& r) {
            heard.push_back(r);
            heardInFrame.push_back(app().frameCount());
            EXPECT_FALSE(insideOwnHook) << "the route came inside the hook that asked";
            if (askAgainWhenAnswered) {
                // Cleared first, so that just one answer leads to another request; the nested
                // callback only records, which ends the chain.
                askAgainWhenAnswered = false;
                askedInFrame = app().frameCount();
                // Made from inside the first answer, so the seeker must already count as free when
                // it calls back, or this request would be refused.
                getComponent<RouteSeeker>()->request(to, from, [this](const Route& back) {
                    heard.push_back(back);
                    heardInFrame.push_back(app().frameCount());
                });
            }
        });
        insideOwnHook = false;
    }
};

}  // namespace

TEST(Routes, ASeekerHearsItsRouteInALaterFrameNeverInsideItsOwnHook) {
    // The two hooks run at different points of a frame. With either, the first step must leave the
    // request open and the second must answer it.
    for (bool inPhysics : {false, true}) {
        auto o = routesAppOptions(kLevel, unitCells());
        o.frameTime = 0.02f;  // one physics step a frame
        TestApp t(o);
        ASSERT_TRUE(t.loadSceneText(kScene));
        auto& chaser = t.path("Enemy")->add<Chaser>();
        chaser.askInPhysics = inPhysics;
        auto* seeker = t.component<RouteSeeker>("Enemy");
        t.step();  // the chaser starts and asks
        EXPECT_FALSE(seeker->isDone());
        EXPECT_TRUE(chaser.heard.empty());
        t.step();
        ASSERT_EQ(chaser.heard.size(), 1u) << (inPhysics ? "physics" : "frame");
        EXPECT_TRUE(seeker->isDone());
        EXPECT_GT(chaser.heardInFrame[0], chaser.askedInFrame);
        const Route& r = chaser.heard[0];
        ASSERT_FALSE(r.error) << r.message;
        EXPECT_EQ(r.waypoints.front(), chaser.from);
        EXPECT_EQ(r.waypoints.back(), chaser.to);
        // Over the wall, which stands up to y 6.
        float top = 0;
        // Both ends are at y 2, so a highest waypoint above 6 shows that the route climbed over
        // the wall and not through it.
        for (const auto& w : r.waypoints) top = std::max(top, w.y);
        EXPECT_GT(top, 6.0f);
        // Later frames must not deliver the same answer again.
        t.step(5);
        EXPECT_EQ(chaser.heard.size(), 1u);
    }
}

TEST(Routes, OneRequestAtATimeAndAnAnswerMayAskAgain) {
    TestApp t(routesAppOptions(kLevel, unitCells()));
    ASSERT_TRUE(t.loadSceneText(kScene));
    auto& chaser = t.path("Enemy")->add<Chaser>();
    chaser.askAgainWhenAnswered = true;
    auto* seeker = t.component<RouteSeeker>("Enemy");
    t.step();
    // The chaser's request still waits, so this one returns false and its callback must not run,
    // now or in a later frame.
    EXPECT_FALSE(seeker->request({0, 2, 0}, {1, 2, 0}, [](const Route&) { ADD_FAILURE() << "a refused request answered"; }));
    EXPECT_EQ(t.log().countContaining("an earlier request still waits"), 1u);
    t.step();
    ASSERT_EQ(chaser.heard.size(), 1u);
    // The second request, made inside the first answer, comes a frame later.
    EXPECT_FALSE(seeker->isDone());
    t.step();
    ASSERT_EQ(chaser.heard.size(), 2u);
    EXPECT_GT(chaser.heardInFrame[1], chaser.heardInFrame[0]);
    // The second request went the other way, so its route starts at `to`; the first answer
    // delivered twice would start at `from`.
    EXPECT_EQ(chaser.heard[1].waypoints.front(), chaser.to);
}

TEST(Routes, ARefusalIsSaidOnceUntilARequestIsTaken) {
    auto ignore = [](const Route&) {};
    const Vec3 from{2, 2, 0}, to{17, 2, 0};
    {
        TestApp t(routesAppOptions(kLevel, unitCells()));
        ASSERT_TRUE(t.loadSceneText(kScene));
        auto* seeker = t.component<RouteSeeker>("Enemy");
        ASSERT_TRUE(seeker->request(from, to, ignore));
        // Five refusals in a row give one log line. The request taken after the wait ends that
        // run, so the next refusal is logged again and the total becomes 2.
        for (int i = 0; i < 5; ++i) EXPECT_FALSE(seeker->request(from, to, ignore));
        EXPECT_EQ(t.log().countContaining("an earlier request still waits"), 1u);
        t.step(2);
        ASSERT_TRUE(seeker->isDone());
        ASSERT_TRUE(seeker->request(from, to, ignore));
        EXPECT_FALSE(seeker->request(from, to, ignore));
        EXPECT_EQ(t.log().countContaining("an earlier request still waits"), 2u) << "a new wait, a new warning";
    }
    {
        TestApp::Options o;
        o.gameAssets = false;
        TestApp t(o);
        ASSERT_TRUE(t.loadSceneText(kScene));
        auto* seeker = t.component<RouteSeeker>("Enemy");
        // No request is taken here, so the refusals stay one run even though frames pass between
        // them.
        for (int i = 0; i < 5; ++i) {
            EXPECT_FALSE(seeker->request(from, to, ignore));
            t.step();
        }
        EXPECT_EQ(t.log().countContaining("there is no route service"), 1u);
    }
}

TEST(Routes, NoAnswerReachesAnObjectThatIsGoneOrGoing) {
    enum class When { BeforeItsTurn, WhileDisabled, AfterWaitingFrames };
    for (When when : {When::BeforeItsTurn, When::WhileDisabled, When::AfterWaitingFrames}) {
        auto options = unitCells();
        // One search a frame, so that First uses up the first step and the enemy's request is
        // still queued after it.
        options.maxSearchesPerFrame = 1;
        TestApp t(routesAppOptions(kLevel, options));
        ASSERT_TRUE(t.loadSceneText(R"({"objects": [
          {"name": "First", "components": [{"type": "RouteSeeker"}]},
          {"name": "Enemy", "components": [{"type": "RouteSeeker"}]}
        ]})"));
        // Ahead in the queue, so that the enemy's request waits a frame more.
        ASSERT_TRUE(t.component<RouteSeeker>("First")->request({2, 2, 0}, {17, 2, 0}, nullptr));
        auto* seeker = t.component<RouteSeeker>("Enemy");
        int heard = 0;
        auto held = std::make_shared<int>(0);
        std::weak_ptr<int> watch = held;
        // The callback holds something of the object's; it must be let go with the object.
        ASSERT_TRUE(seeker->request({2, 2, 0}, {17, 2, 0}, [&heard, held](const Route&) { ++heard; }));
        // Leaves the callback's copy as the only owner, so `watch` expires exactly when the
        // callback is destroyed.
        held.reset();
        if (when == When::WhileDisabled) seeker->setEnabled(false);
        if (when == When::AfterWaitingFrames) {
            t.step();  // answers First only
            ASSERT_FALSE(seeker->isDone());
        }
        t.app().remove(*t.path("Enemy"));
        // Enough frames for the removal to take effect and for the enemy's turn to come, had its
        // request stayed in the queue.
        t.step(3);
        EXPECT_EQ(heard, 0) << static_cast<int>(when);
        EXPECT_TRUE(watch.expired()) << static_cast<int>(when);
        EXPECT_EQ(routesOf(t).queued(), 0u);
    }
}

TEST(Routes, ACrowdAskingAtOnceIsServedOverSeveralFramesInTurn) {
    auto options = unitCells();
    // At ten a frame, 100 requests need at least ten frames; the twelve stepped below leave two to
    // spare.
    options.maxSearchesPerFrame = 10;
    TestApp t(routesAppOptions(kLevel, options));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": []})"));
    std::vector<int> order;
    std::vector<int> answersPerFrame;
    for (int i = 0; i < 100; ++i) {
        auto& o = t.app().createObject("Enemy" + std::to_string(i));
        auto& s = o.add<RouteSeeker>();
        ASSERT_TRUE(s.request({2, 2, 0}, {17, 2, 0}, [&order, i](const Route& r) {
            EXPECT_FALSE(r.error);
            order.push_back(i);
        }));
    }
    for (int f = 0; f < 12; ++f) {
        std::size_t before = order.size();
        t.step();
        answersPerFrame.push_back(static_cast<int>(order.size() - before));
    }
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
    for (int n : answersPerFrame) EXPECT_LE(n, 10);

    // With no work to spare at all, one request a frame still gets through.
    options.expansionsPerFrame = 1;
    options.maxSearchesPerFrame = 1000;
    TestApp slow(routesAppOptions(kLevel, options));
    ASSERT_TRUE(slow.loadSceneText(R"({"objects": []})"));
    int answered = 0;
    for (int i = 0; i < 5; ++i)
        slow.app().createObject("E").add<RouteSeeker>().request({2, 2, 0}, {17, 2, 0}, [&](const Route&) { ++answered; });
    // Each search expands more than the one cell allowed, so a frame stops after its first: the
    // count runs 1, 2, 3, 4, 5 and then stays at 5.
    for (int f = 1; f <= 8; ++f) {
        slow.step();
        EXPECT_EQ(answered, std::min(f, 5)) << "frame " << f;
    }
}

// The budget is cells expanded, summed over a frame's searches: a search that starts
// finishes, so a frame answers as many as it takes to reach the budget.
TEST(Routes, AFramesShareOfSearchesIsCountedInExpandedCells) {
    // What one search of the crowd's route expands.
    std::size_t cost = 0;
    {
        TestApp t(routesAppOptions(kLevel, unitCells()));
        ASSERT_TRUE(t.loadSceneText(R"({"objects": []})"));
        ASSERT_TRUE(t.app().createObject("E").add<RouteSeeker>().request({2, 2, 0}, {17, 2, 0}, nullptr));
        t.step();
        // Holds the cells expanded in the last frame, which had this one search. Measuring it
        // keeps the cases below right if the level or the search changes.
        cost = routesOf(t).frameExpansions();
        ASSERT_GT(cost, 10u);  // round the wall, so it is real work
    }
    struct Case {
        std::size_t budget;
        int perFrame;
    };
    // A new search starts while the sum is still below the budget. With a cost of 50, a budget of
    // 50 is reached after one search, 51 allows a second, 150 is reached after three and 151
    // allows a fourth.
    const Case cases[] = {{cost - 1, 1}, {cost, 1}, {cost + 1, 2}, {3 * cost, 3}, {3 * cost + 1, 4}};
    for (const Case& c : cases) {
        auto options = unitCells();
        options.expansionsPerFrame = c.budget;
        TestApp t(routesAppOptions(kLevel, options));
        ASSERT_TRUE(t.loadSceneText(R"({"objects": []})"));
        int answered = 0;
        for (int i = 0; i < 12; ++i)
            ASSERT_TRUE(t.app().createObject("E").add<RouteSeeker>().request({2, 2, 0}, {17, 2, 0},
                                                                              [&](const Route&) { ++answered; }));
        int before = 0;
        while (answered < 12) {
            t.step();
            const int now = answered;
            EXPECT_EQ(now - before, std::min(c.perFrame, 12 - before)) << "budget " << c.budget;
            // All twelve ask for the same route, and a search's work depends on the query alone,
            // so the frame's sum is a whole multiple of the cost.
            EXPECT_EQ(routesOf(t).frameExpansions(), static_cast<std::size_t>(now - before) * cost);
            // Without progress the loop would never end, so it stops here once the failed check
            // above is recorded.
            if (now == before) break;
            before = now;
        }
        // The queue is empty now, so the count must drop to 0 and not keep the last busy frame's
        // sum.
        t.step();
        EXPECT_EQ(routesOf(t).frameExpansions(), 0u) << "nothing was left to search";
    }
}

TEST(Routes, TheGridFollowsTheSceneAndRebuildsOnRequest) {
    TestApp t(routesAppOptions(kFloor, unitCells()));
    ASSERT_TRUE(t.loadSceneText(kScene));
    Route open = routesOf(t).findNow({2, 2, 0}, {17, 2, 0});
    ASSERT_FALSE(open.error);
    EXPECT_EQ(open.waypoints.size(), 2u);  // nothing in the way

    // Changes what the next build will read, not the grid already built, so the number of
    // waypoints tells which of the two is in use: 2 for the bare floor, more for the wall.
    t.app().service<FakeObstacles>()->boxes = kLevel;
    EXPECT_EQ(routesOf(t).findNow({2, 2, 0}, {17, 2, 0}).waypoints.size(), 2u);  // not rebuilt yet
    routesOf(t).rebuild();
    EXPECT_GT(routesOf(t).findNow({2, 2, 0}, {17, 2, 0}).waypoints.size(), 2u);

    // A new scene builds the grid afresh.
    t.app().service<FakeObstacles>()->boxes = kFloor;
    ASSERT_TRUE(t.loadSceneText(kScene, "Other"));
    EXPECT_EQ(routesOf(t).findNow({2, 2, 0}, {17, 2, 0}).waypoints.size(), 2u);
}

TEST(Routes, RoutesAreDrawnIntoTheDebugLinesWhenTheOverlayIsOn) {
    TestApp t(routesAppOptions(kLevel, unitCells()));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Drawn", "components": [{"type": "RouteSeeker"}]},
      {"name": "Quiet", "components": [{"type": "RouteSeeker", "DrawRoute": false}]}
    ]})"));
    t.app().debugLines().setVisible(true);
    auto* drawn = t.component<RouteSeeker>("Drawn");
    ASSERT_TRUE(drawn->request({2, 2, 0}, {17, 2, 0}, nullptr));
    ASSERT_TRUE(t.component<RouteSeeker>("Quiet")->request({2, 2, 0}, {17, 2, 0}, nullptr));
    std::size_t lines = 0;
    struct Peek : host::Behaviour {
        std::size_t* into;
        void update() override { *into = app().debugLines().lines().size(); }
    };
    // Set before the first step, because update writes through this pointer.
    t.path("Drawn")->add<Peek>().into = &lines;
    t.step(3);
    // A route of n points is drawn as n - 1 lines. The exact match also shows that Quiet adds none
    // and that lines of earlier frames do not pile up.
    EXPECT_EQ(lines, drawn->lastRoute().waypoints.size() - 1);
    t.app().debugLines().setVisible(false);
    t.step();
    EXPECT_EQ(lines, 0u);
}

TEST(Routes, WithoutARouteServiceARequestIsRefused) {
    TestApp::Options o;
    o.gameAssets = false;
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(kScene));
    EXPECT_FALSE(t.component<RouteSeeker>("Enemy")->request({0, 0, 0}, {1, 1, 0}, nullptr));
    // A refused request leaves nothing pending, so the seeker does not look as if it were waiting.
    EXPECT_TRUE(t.component<RouteSeeker>("Enemy")->isDone());
    EXPECT_EQ(t.log().countContaining("there is no route service"), 1u);
}

TEST(Routes, AGateTakenDownLetsRoutesThroughFromTheNextFrame) {
    // A closed room of real physics shapes, split by a gate from floor to ceiling.
    TestApp::Options options;
    options.services = true;
    TestApp t(options);
    // Positions are centres: the room spans x 0 to 20 and y 0 to 8, and the gate fills x 9.5 to
    // 10.5 over that whole height. Lamp is the one shape without the Obstacle tag.
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Floor", "tag": "Obstacle", "position": [10, -0.5], "components": [{"type": "BoxShape", "Size": [22, 1]}]},
      {"name": "Ceiling", "tag": "Obstacle", "position": [10, 8.5], "components": [{"type": "BoxShape", "Size": [22, 1]}]},
      {"name": "Left", "tag": "Obstacle", "position": [-0.5, 4], "components": [{"type": "BoxShape", "Size": [1, 10]}]},
      {"name": "Right", "tag": "Obstacle", "position": [20.5, 4], "components": [{"type": "BoxShape", "Size": [1, 10]}]},
      {"name": "Gate", "tag": "Obstacle", "position": [10, 4], "components": [{"type": "BoxShape", "Size": [1, 8]}]},
      {"name": "Lamp", "position": [5, 6], "components": [{"type": "BoxShape", "Size": [1, 1]}]}
    ]})"));
    t.step();
    EXPECT_TRUE(routesOf(t).findNow({2, 1, 0}, {18, 1, 0}).error) << "the gate walls off the right half";

    // A shape on an object that is not level geometry changes nothing.
    t.app().remove(*t.path("Lamp"));
    t.step();
    EXPECT_TRUE(routesOf(t).findNow({2, 1, 0}, {18, 1, 0}).error);

    t.app().remove(*t.path("Gate"));
    // Nobody calls rebuild() here, so removing the tagged shape must itself bring the grid up to
    // date.
    t.step();  // the gate is gone at the end of this frame
    Route through = routesOf(t).findNow({2, 1, 0}, {18, 1, 0});
    EXPECT_FALSE(through.error) << through.message;
}
