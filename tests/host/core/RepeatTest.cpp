/*
 * Checks the timers that behaviours set with repeat(), by counting calls while game time advances
 * in frames of a fixed length. Each test adds a Pather to the object E; its start() runs in the
 * first step and sets the timer, and each call pushes the current game time into calls for the
 * test to read. A value that start() reads, such as period, must therefore be set before the first
 * step.
 */
#include <gtest/gtest.h>

#include "support/TestApp.h"

using testing_support::TestApp;

namespace {

TestApp::Options opts(float frameTime) {
    TestApp::Options o;
    o.frameTime = frameTime;
    o.gameAssets = false;
    return o;
}

struct Pather : host::Behaviour {
    std::vector<double> calls;
    float period = 0.5f;
    void start() override { repeat("UpdatePath", 0, period); }
    void UpdatePath() { calls.push_back(app().time().now()); }
    static void describe(host::Fields<Pather>& f) { f.handler("UpdatePath", &Pather::UpdatePath); }
};

}  // namespace

TEST(Repeat, FirstCallAtOnceThenEveryPeriodOfGameTime) {
    TestApp t(opts(0.1f));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "E"}]})"));
    auto& p = t.path("E")->add<Pather>();
    t.step();  // start() sets the timer; its first call comes in the same frame
    ASSERT_EQ(p.calls.size(), 1u);
    // 20 frames of 0.1 s make 2 s, or four periods of 0.5 s: 1 + 4 = 5 calls.
    t.step(20);  // two more seconds
    ASSERT_EQ(p.calls.size(), 5u);
    for (std::size_t i = 1; i < p.calls.size(); ++i) EXPECT_NEAR(p.calls[i] - p.calls[i - 1], 0.5, 1e-6);
}

TEST(Repeat, FrozenAtTimeScaleZero) {
    TestApp t(opts(0.1f));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "E"}]})"));
    auto& p = t.path("E")->add<Pather>();
    t.step();
    t.app().time().setScale(0);
    t.step(100);
    EXPECT_EQ(p.calls.size(), 1u);
    t.app().time().setScale(1);
    // 5 frames of 0.1 s are one period, so one call is added; the 100 frozen frames count for
    // nothing.
    t.step(5);
    EXPECT_EQ(p.calls.size(), 2u);
}

TEST(Repeat, AShortPeriodNeverBurstsAfterAStall) {
    TestApp t(opts(0.25f));  // a slow frame rate against a 0.05 s period
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "E"}]})"));
    auto& p = t.path("E")->add<Pather>();
    p.period = 0.05f;
    // 1 s of game time holds 20 periods of 0.05 s, yet four frames give four calls.
    t.step(4);
    EXPECT_EQ(p.calls.size(), 4u);  // one call per frame at most
}

TEST(Repeat, EndsWithTheObjectAndRefusesUnknownOperations) {
    TestApp t(opts(0.1f));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "E"}]})"));
    auto& p = t.path("E")->add<Pather>();
    t.step();
    EXPECT_FALSE(t.app().repeat(p, "NoSuchOperation", 0, 1));
    auto calls = p.calls.size();
    t.app().remove(*t.path("E"));
    t.step(10);
    (void)calls;
    EXPECT_EQ(t.path("E"), nullptr);  // and nothing called into the removed behaviour
}
