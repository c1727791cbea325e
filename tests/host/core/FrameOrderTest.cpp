/*
 * Pins down what one frame does and in which order: new behaviours are created, enabled and
 * started, queued input runs, then physics steps, frame hooks and late hooks. Recorder behaviours
 * write a line to the app's log in each hook, so a test steps the app and compares the log with
 * the expected lines. Tests clear the log before the part they measure, since it gathers lines
 * from load time on. The frame time given to recorderApp decides how many 0.02 s physics steps fit
 * in a frame.
 */
#include <gtest/gtest.h>

#include "support/TestApp.h"
#include "support/TestBehaviours.h"

using testing_support::Recorder;
using testing_support::TestApp;

namespace {

TestApp::Options recorderApp(float frameTime = 0.04f) {
    TestApp::Options o;
    o.frameTime = frameTime;
    o.gameAssets = false;
    o.registerClasses = testing_support::registerTestClasses;
    return o;
}

const char* kTwoRecorders = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder", "Name": "A"}]},
  {"name": "B", "components": [{"type": "Recorder", "Name": "B"}]}
]})";

// Empties the log as it reads it, so each call gives just the lines written since the last one.
std::vector<std::string> linesOf(TestApp& t) {
    auto lines = t.log().texts();
    t.log().clear();
    return lines;
}

}  // namespace

TEST(FrameOrder, FirstFrameRunsEveryPhaseInOrder) {
    TestApp t(recorderApp(0.04f));  // two physics steps of 0.02 per frame
    ASSERT_TRUE(t.loadSceneText(kTwoRecorders));
    // Clearing after the load shows that the created and enabled lines below come from the first
    // step, not from loading.
    t.log().clear();
    t.step();
    // Created and enabled run as a pair for each behaviour, but from start on a phase finishes for
    // both before the next begins. The two physics steps are whole rounds, A B then A B, not A
    // twice.
    EXPECT_EQ(linesOf(t), (std::vector<std::string>{
                              "A created", "A enabled", "B created", "B enabled", "A start", "B start",
                              "A physics", "B physics", "A physics", "B physics", "A frame", "B frame",
                              "A late", "B late"}));
    t.step();
    EXPECT_EQ(linesOf(t), (std::vector<std::string>{"A physics", "B physics", "A physics", "B physics", "A frame",
                                                    "B frame", "A late", "B late"}));
}

TEST(FrameOrder, PhysicsStepsFollowTheGameClock) {
    struct Case {
        float frameTime;
        int frames;
        int expectedSteps;
    };
    // 1/60 s frames against a 0.02 s step: 5 steps in 6 frames. A 1 s stall is held to 5.
    for (Case c : {Case{1.0f / 60, 6, 5}, Case{0.02f, 10, 10}, Case{0.04f, 3, 6}, Case{1.0f, 1, 5}}) {
        TestApp t(recorderApp(c.frameTime));
        ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]}]})"));
        t.step(c.frames);
        // Three frames of 0.04 s make 0.12 s, so 6 steps. A frame of 1 s would hold 50 steps, and
        // without the limit one stall would run them all at once.
        EXPECT_EQ(static_cast<int>(t.log().count("rec physics")), c.expectedSteps) << "frame time " << c.frameTime;
    }
}

TEST(FrameOrder, TimeScaleZeroFreezesPhysicsAndTheGameClock) {
    TestApp t(recorderApp(0.02f));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]}]})"));
    t.step();
    t.app().time().setScale(0);
    // Taken after the scale is zero, so the exact comparison below holds only if the ten frames
    // add nothing to the clock.
    double clock = t.app().time().now();
    t.log().clear();
    t.step(10);
    EXPECT_EQ(t.log().count("rec physics"), 0u);
    EXPECT_EQ(t.log().count("rec frame"), 10u);  // frames still run, with no time in them
    EXPECT_EQ(t.app().time().now(), clock);
    EXPECT_EQ(t.app().time().delta(), 0.0f);
    t.app().time().setScale(1);
    t.step();
    // One 0.02 s frame gives one step: the ten frozen frames left no time saved up to be caught up
    // on.
    EXPECT_EQ(t.log().count("rec physics"), 1u);
}

TEST(FrameOrder, InsidePhysicsStepsDeltaIsTheStep) {
    struct Probe : host::Behaviour {
        // A value no step length can have, so a hook that did not run would fail the check.
        float seen = -1;
        void fixedUpdate() override { seen = deltaTime(); }
    };
    TestApp t(recorderApp(1.0f / 60));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A"}]})"));
    auto& p = t.path("A")->add<Probe>();
    // Three frames make 0.05 s, enough for two physics steps, so the probe has run by the time it
    // is read.
    t.step(3);
    EXPECT_FLOAT_EQ(p.seen, 0.02f);
    // Outside the physics steps delta is the frame's own length again, not the step's.
    EXPECT_FLOAT_EQ(t.app().time().delta(), 1.0f / 60);
}

TEST(FrameOrder, ObjectsMadeDuringAFrameStartInTheNext) {
    struct Maker : host::Behaviour {
        int frames = 0;
        void update() override {
            // Only the first frame makes an object, so the second step shows the life of a single
            // recorder.
            if (++frames == 1) {
                host::Object& o = app().createObject("Late");
                // The name is set after add and still shows in "late created", because the created
                // hook waits for the next frame.
                o.add<Recorder>().Name = "late";
            }
        }
    };
    TestApp t(recorderApp(0.02f));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "M"}]})"));
    t.path("M")->add<Maker>();
    t.log().clear();
    t.step();  // Maker starts and makes the recorder during its frame hook
    // Not even created or enabled has run for the new recorder in the frame that made it.
    EXPECT_EQ(linesOf(t), (std::vector<std::string>{}));
    t.step();
    EXPECT_EQ(linesOf(t), (std::vector<std::string>{"late created", "late enabled", "late start", "late physics",
                                                    "late frame", "late late"}));
}

TEST(FrameOrder, InactiveObjectsWaitAndActivationCallsEnabledAndDisabled) {
    TestApp t(recorderApp(0.02f));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "A", "active": false, "components": [{"type": "Recorder", "Physics": false}]}
    ]})"));
    t.log().clear();
    t.step(2);
    EXPECT_TRUE(t.log().texts().empty());
    t.path("A")->setActive(true);
    t.step();
    // Creation was put off while the object was inactive, so all the opening hooks come together
    // in the first active frame. Physics is set to false in the scene, and no physics line
    // appears.
    EXPECT_EQ(linesOf(t), (std::vector<std::string>{"rec created", "rec enabled", "rec start", "rec frame", "rec late"}));
    t.path("A")->setActive(false);
    t.step();
    // The step adds no frame or late line, as the object is inactive by then.
    EXPECT_EQ(linesOf(t), (std::vector<std::string>{"rec disabled"}));
    t.path("A")->setActive(true);
    // Enabled is logged without a step in between, and created and start are not repeated.
    EXPECT_EQ(linesOf(t), (std::vector<std::string>{"rec enabled"}));
}

TEST(FrameOrder, ChildOfAnInactiveParentIsInactive) {
    TestApp t(recorderApp(0.02f));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "P", "active": false, "children": [
        {"name": "C", "tag": "Thing", "components": [{"type": "Recorder", "Physics": false}]}]}
    ]})"));
    t.log().clear();
    t.step();
    EXPECT_TRUE(t.log().texts().empty());
    EXPECT_EQ(t.app().findWithTag("Thing"), nullptr);
    // activeSelf is the object's own flag and ignores the parent; the tag lookup above takes the
    // parent into account, which is why it found nothing.
    EXPECT_TRUE(t.path("P/C")->activeSelf());
    t.path("P")->setActive(true);
    // The child can be found as soon as its parent is active, before another frame runs.
    EXPECT_EQ(t.app().findWithTag("Thing"), t.path("P/C"));
}

TEST(FrameOrder, AppQuitReachesEveryCreatedBehaviourOnce) {
    TestApp t(recorderApp(0.02f));
    ASSERT_TRUE(t.loadSceneText(kTwoRecorders));
    t.step();
    t.log().clear();
    t.app().shutdown();
    // A second shutdown must add no further quit lines.
    t.app().shutdown();
    EXPECT_EQ(linesOf(t), (std::vector<std::string>{"A quit", "B quit"}));
    t.step();  // a quit app runs no more frames
    EXPECT_TRUE(t.log().texts().empty());
}

TEST(FrameOrder, QueuedTapsRunAfterFirstFrameHooksAndBeforePhysics) {
    TestApp t(recorderApp(0.02f));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "Recorder"}]}]})"));
    // Input queued before the first frame waits for the step, by which time the recorder has been
    // created and started and can take the tap. The path is looked up when the tap runs, not when
    // it is queued.
    t.app().queueInput([&] { t.app().tap(*t.path("A")); });
    t.log().clear();
    t.step();
    EXPECT_EQ(linesOf(t), (std::vector<std::string>{"rec created", "rec enabled", "rec start", "rec tapped",
                                                    "rec physics", "rec frame", "rec late"}));
}
