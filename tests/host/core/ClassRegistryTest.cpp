/*
 * Checks that the hooks a Behaviour runs come from what its class overrides, and that class-wide
 * fields are reset when an app starts. The small classes override different hooks and count their
 * calls; the tests compare the masks from behaviourHooksOf, then step a TestApp and compare the
 * counts. Counted keeps its numbers in statics that outlive any one TestApp, so its test sets
 * Resets to zero before the first app is built.
 */
#include <gtest/gtest.h>

#include "host/core/Behaviour.h"
#include "support/TestApp.h"

namespace {

using host::Behaviour;
using testing_support::TestApp;

// Hooks that call the base version first, as a habit from other engines would have them.
class PoliteCounter : public Behaviour {
public:
    int frames = 0;
    int steps = 0;
    void update() override {
        Behaviour::update();
        ++frames;
    }
    void fixedUpdate() override {
        Behaviour::fixedUpdate();
        ++steps;
    }
};

// Overrides one hook; its subclass adds another and inherits the first.
class Walker : public Behaviour {
public:
    int frames = 0;
    void update() override { ++frames; }
};
class Climber : public Walker {
public:
    int lates = 0;
    void lateUpdate() override { ++lates; }
};

class Counted : public Behaviour {
public:
    static inline int Total = 0;
    static inline int Resets = 0;
    // Resets is left out of the reset on purpose of the test: it counts the calls, so it has to
    // survive them.
    static void resetStatics() {
        Total = 0;
        ++Resets;
    }
};

TEST(BehaviourHooks, AreReadOffTheClassDeclaration) {
    using host::behaviourHooksOf;
    EXPECT_EQ(behaviourHooksOf<PoliteCounter>(), Behaviour::kUpdate | Behaviour::kFixedUpdate);
    EXPECT_EQ(behaviourHooksOf<Walker>(), Behaviour::kUpdate);
    // An override inherited from Walker counts as much as one declared in Climber itself, so both
    // bits are set.
    EXPECT_EQ(behaviourHooksOf<Climber>(), Behaviour::kUpdate | Behaviour::kLateUpdate);
    EXPECT_EQ(behaviourHooksOf<Counted>(), 0u);
}

TEST(BehaviourHooks, CallingTheBaseVersionSwitchesNothingOff) {
    TestApp t;
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A"}]})"));
    auto& polite = t.path("A")->add<PoliteCounter>();
    auto& climber = t.path("A")->add<Climber>();
    t.step(10);  // 10 frames of 1/60 s hold 8 physics steps of 0.02 s
    EXPECT_EQ(polite.frames, 10);
    // 10/60 s is about 0.167 s, or 8.33 steps of 0.02 s; the part step left over does not run.
    EXPECT_EQ(polite.steps, 8);
    EXPECT_EQ(climber.frames, 10);
    EXPECT_EQ(climber.lates, 10);
    EXPECT_TRUE(polite.hasHook(Behaviour::kUpdate));
    EXPECT_FALSE(polite.hasHook(Behaviour::kLateUpdate));
}

TEST(ClassRegistry, PutsBackTheClassWideFieldsOfEveryRegisteredClassAtEachStart) {
    Counted::Resets = 0;
    TestApp::Options options;
    options.registerClasses = [](host::ClassRegistry& r) { r.add<Counted>("Counted"); };
    {
        // The inner scope ends the first app before the second starts, leaving Total at 7 for the
        // second start to clear.
        TestApp first(options);
        Counted::Total = 7;
    }
    TestApp second(options);
    EXPECT_EQ(Counted::Total, 0);
    // One call for each of the two starts.
    EXPECT_EQ(Counted::Resets, 2);
    EXPECT_NE(second.app().classes().find("Counted"), nullptr);
}

}  // namespace
