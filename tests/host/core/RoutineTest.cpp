/*
 * Checks the coroutines that the app runs for behaviours: how far they get at once, how they wait
 * for seconds, frames or outside work, and what pauses or ends them. Runner adds a mark after each
 * wait, so a test steps frame by frame and reads the progress from marks. routineCount() shows
 * whether a finished or removed routine has been let go.
 */
#include <gtest/gtest.h>

#include <memory>

#include "host/core/Routine.h"
#include "support/TestApp.h"

using testing_support::TestApp;

namespace {

TestApp::Options opts(float frameTime = 0.1f) {
    TestApp::Options o;
    o.frameTime = frameTime;
    o.gameAssets = false;
    return o;
}

// Something finishing later, like a web request.
struct Pending {
    bool finished = false;
    bool done() const { return finished; }
};

struct Runner : host::Behaviour {
    std::vector<std::string> marks;
    // Shared, because the test sets finished while the routine is waiting on the same object; the
    // wait hands the pointer back as w.
    std::shared_ptr<Pending> work = std::make_shared<Pending>();

    host::Routine waits() {
        marks.push_back("begin");
        co_await host::WaitSeconds{0.25f};
        marks.push_back("after 0.25 s");
        co_await host::WaitFrames{2};
        marks.push_back("after 2 frames");
        auto w = co_await work;
        marks.push_back(w->finished ? "work done" : "work not done");
    }
    host::Routine named() {
        marks.push_back("named");
        co_return;
    }
    // Starting by name uses the name registered here, "Named", not that of the method.
    static void describe(host::Fields<Runner>& f) { f.routine("Named", &Runner::named); }
};

}  // namespace

TEST(Routine, RunsAtOnceToItsFirstWaitThenAcrossFrames) {
    TestApp t(opts(0.1f));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A"}]})"));
    auto& r = t.path("A")->add<Runner>();
    t.step();
    r.startRoutine(r.waits());
    EXPECT_EQ(r.marks, (std::vector<std::string>{"begin"}));
    t.step(2);  // 0.2 s of game time
    EXPECT_EQ(r.marks.size(), 1u);
    t.step();  // 0.3 s
    EXPECT_EQ(r.marks.back(), "after 0.25 s");
    // The two frames count from the one that reached the wait: this step leaves the marks as they
    // were, the next one adds the third.
    t.step();
    EXPECT_EQ(r.marks.size(), 2u);
    t.step();
    EXPECT_EQ(r.marks.back(), "after 2 frames");
    t.step(5);
    EXPECT_EQ(r.marks.size(), 3u);  // waiting on the work
    r.work->finished = true;
    t.step();
    EXPECT_EQ(r.marks.back(), "work done");
    EXPECT_EQ(t.app().routineCount(), 0u);
}

TEST(Routine, TimedWaitsStandStillAtTimeScaleZero) {
    TestApp t(opts(0.1f));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A"}]})"));
    auto& r = t.path("A")->add<Runner>();
    t.step();
    r.startRoutine(r.waits());
    t.app().time().setScale(0);
    t.step(50);
    EXPECT_EQ(r.marks.size(), 1u);
    t.app().time().setScale(1);
    t.step(3);
    EXPECT_EQ(r.marks.back(), "after 0.25 s");
}

TEST(Routine, EndsWithItsObject) {
    struct Counter : host::Behaviour {
        std::shared_ptr<int> ticks = std::make_shared<int>(0);
        // The count comes in as a shared pointer held by the coroutine and the test, so it can
        // still be read once the behaviour is gone.
        host::Routine loop(std::shared_ptr<int> n) {
            for (;;) {
                ++*n;
                co_await host::WaitFrames{1};
            }
        }
    };
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A"}, {"name": "B"}]})"));
    auto& c = t.path("A")->add<Counter>();
    auto ticks = c.ticks;
    t.step();
    // The first tick comes at once and two frames add one each, hence 3.
    t.app().startRoutine(c, c.loop(ticks));
    t.step(2);
    EXPECT_EQ(*ticks, 3);
    t.app().remove(*t.path("A"));
    t.step(3);
    EXPECT_EQ(*ticks, 3);
    EXPECT_EQ(t.app().routineCount(), 0u);
}

TEST(Routine, StartedByNameAndStoppedByName) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A"}]})"));
    auto& r = t.path("A")->add<Runner>();
    t.step();
    EXPECT_TRUE(r.startRoutine("Named"));
    EXPECT_EQ(r.marks, (std::vector<std::string>{"named"}));
    EXPECT_FALSE(r.startRoutine("Missing"));
    EXPECT_FALSE(t.errors().empty());

    r.startRoutine(r.waits(), "waits");
    r.stopRoutines("waits");
    t.step(10);
    // "begin" was marked before the stop; still being last after 1 s shows that the routine never
    // resumed.
    EXPECT_EQ(r.marks.back(), "begin");
}

TEST(Routine, PausesWhileItsObjectIsInactive) {
    TestApp t(opts(0.1f));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A"}]})"));
    auto& r = t.path("A")->add<Runner>();
    t.step();
    r.startRoutine(r.waits());
    t.path("A")->setActive(false);
    // The 0.5 s spent inactive count towards the 0.25 s wait: one frame of 0.1 s after
    // setActive(true) is enough to end it. Being inactive holds back the resuming, not the clock.
    t.step(5);
    EXPECT_EQ(r.marks.size(), 1u);
    t.path("A")->setActive(true);
    t.step();
    EXPECT_EQ(r.marks.back(), "after 0.25 s");
}
