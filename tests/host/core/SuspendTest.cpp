/*
 * Checks that suspending the app stops game time and lets go of held keys, and that resume()
 * starts the clock again. Watcher, a service, and Saver, a behaviour, push into the same vector,
 * so it shows the order of their hooks across both.
 */
#include <gtest/gtest.h>

#include "support/TestApp.h"
#include "support/TestBehaviours.h"

using testing_support::TestApp;

namespace {
struct Watcher : host::Service {
    std::vector<std::string>* seen = nullptr;
    void appSuspended() override { seen->push_back("suspended"); }
    void appResumed() override { seen->push_back("resumed"); }
};
// Saves when the app goes to the background: before the services commit.
struct Saver : host::Behaviour {
    std::vector<std::string>* seen = nullptr;
    void appSuspended() override { seen->push_back("saved"); }
};
}  // namespace

TEST(Suspend, TheGameStandsStillUntilItComesBack) {
    TestApp::Options o;
    o.gameAssets = false;
    o.frameTime = 0.1f;
    o.registerClasses = testing_support::registerTestClasses;
    TestApp t(o);
    std::vector<std::string> seen;
    // The hooks write through seen, so it must be set here and on the Saver before suspend().
    t.app().addService<Watcher>().seen = &seen;
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]}]})"));
    t.path("A")->add<Saver>().seen = &seen;
    t.step();
    t.input().keyDown("d");
    t.step();
    double clock = t.app().time().now();
    t.app().suspend();
    t.app().suspend();  // once is enough
    EXPECT_FALSE(t.input().held("d"));
    t.log().clear();
    t.step(5);
    EXPECT_EQ(t.app().time().now(), clock);
    EXPECT_EQ(t.log().count("rec physics"), 0u);
    EXPECT_EQ(t.log().count("rec frame"), 5u);  // frames still run (and draw), with no time in them
    t.app().resume();
    t.step();
    EXPECT_GT(t.app().time().now(), clock);
    // A single "saved" and "suspended" although suspend() was called twice: the second call tells
    // nobody.
    EXPECT_EQ(seen, (std::vector<std::string>{"saved", "suspended", "resumed"}));
}
