/*
 * Checks that removal happens in two stages: hooks stop at once, while the object can still be
 * found and referenced until the frame ends. Tests remove an object or component, step the app and
 * then look through paths, tags, references and the log. ObjectRef and Ref are the handles to hold
 * across a step, as they read as empty once their target is gone; plain pointers are used only
 * before it.
 */
#include <gtest/gtest.h>

#include "support/TestApp.h"
#include "support/TestBehaviours.h"

using testing_support::Recorder;
using testing_support::TestApp;

namespace {

TestApp::Options opts() {
    TestApp::Options o;
    o.frameTime = 0.02f;
    o.gameAssets = false;
    o.registerClasses = testing_support::registerTestClasses;
    return o;
}

// Removes the object at `Victim` during its frame hook, then reports what it can still see.
struct Remover : host::Behaviour {
    host::ObjectRef victim;
    bool stillFound = false;
    bool refValid = false;
    void update() override {
        // The reference is empty from the second frame on, and following it would then reach for
        // an object that no longer exists.
        if (!victim) return;
        app().remove(*victim);
        // Asked right after the removal, inside the same hook, to catch an object that vanishes
        // too early.
        stillFound = app().findWithTag("Victim") != nullptr;
        refValid = static_cast<bool>(victim);
    }
};

}  // namespace

TEST(Removal, TakesEffectAtTheEndOfTheFrame) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "R"},
      {"name": "V", "tag": "Victim", "components": [{"type": "Recorder", "Name": "V", "Physics": false}],
       "children": [{"name": "Child", "tag": "Victim"}]}
    ]})"));
    auto& r = t.path("R")->add<Remover>();
    r.victim = t.path("V");
    // Held apart from the parent to show that a reference to something below the removed object
    // empties too.
    host::ObjectRef child = t.path("V/Child");
    t.log().clear();
    t.step();
    // Within the frame the object can still be found and referenced...
    EXPECT_TRUE(r.stillFound);
    EXPECT_TRUE(r.refValid);
    // ...but its hooks stopped at once: V's frame hook ran before R's, its late hook not.
    EXPECT_EQ(t.log().count("V frame"), 1u);
    EXPECT_EQ(t.log().count("V late"), 0u);
    // After the frame it is gone, with everything below it.
    EXPECT_FALSE(r.victim);
    EXPECT_FALSE(child);
    // The child carries the same tag, so finding nothing means that both are gone.
    EXPECT_EQ(t.app().findWithTag("Victim"), nullptr);
    EXPECT_EQ(t.path("V"), nullptr);
    t.log().clear();
    t.step();
    EXPECT_TRUE(t.log().texts().empty());
}

TEST(Removal, RemovingTwiceOrAChildAndItsParentIsHarmless) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "P", "children": [{"name": "C"}]}, {"name": "Other"}]})"));
    // These pointers serve just for the calls before the step, after which their objects no longer
    // exist.
    host::Object* p = t.path("P");
    host::Object* c = t.path("P/C");
    // The child is marked first and then falls under its parent's removal as well, so it must not
    // be taken away twice.
    t.app().remove(*c);
    t.app().remove(*p);
    t.app().remove(*p);
    t.step();
    EXPECT_EQ(t.path("P"), nullptr);
    ASSERT_NE(t.path("Other"), nullptr);
    // Only Other is left: P and C each came off the count once.
    EXPECT_EQ(t.app().objectCount(), 1u);
}

TEST(Removal, RemovingAChildLeavesTheParent) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "P", "children": [{"name": "C"}, {"name": "D"}]}]})"));
    t.app().remove(*t.path("P/C"));
    t.step();
    ASSERT_NE(t.path("P"), nullptr);
    EXPECT_EQ(t.path("P/C"), nullptr);
    // D stays, so taking out one child leaves its siblings in place.
    EXPECT_EQ(t.path("P")->children().size(), 1u);
}

TEST(Removal, ComponentRefsReadAsMissingWithTheirObject) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "V", "components": [{"type": "Recorder"}]}]})"));
    host::Ref<Recorder> rec = t.component<Recorder>("V");
    ASSERT_TRUE(rec);
    t.app().remove(*t.path("V"));
    EXPECT_TRUE(rec);  // until the end of the frame
    t.step();
    EXPECT_FALSE(rec);
}

TEST(Removal, AnObjectRemovedBeforeItsFirstFrameNeverRuns) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "V", "components": [{"type": "Recorder"}]}]})"));
    // No frame has run yet, so the recorder has not been created, and the two steps must not log
    // even that.
    t.app().remove(*t.path("V"));
    t.log().clear();
    t.step();
    t.step();
    EXPECT_TRUE(t.log().texts().empty());
}

TEST(Removal, ARemovedComponentStopsAtTheEndOfTheFrame) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "V", "components": [{"type": "Recorder", "Physics": false}]}]})"));
    t.step();
    auto* rec = t.component<Recorder>("V");
    // The plain pointer is needed for the call below; the reference is what can be asked after the
    // step.
    host::Ref<Recorder> ref(rec);
    t.path("V")->removeComponent(*rec);
    // get stops giving the component at once, before the frame that finishes the removal.
    EXPECT_EQ(t.path("V")->get<Recorder>(), nullptr);
    // Cleared after the removal, so the check covers what the next step writes: no frame or late
    // line.
    t.log().clear();
    t.step();
    EXPECT_TRUE(t.log().texts().empty());
    EXPECT_FALSE(ref);
    // Only the component went; its object stays in the scene with an empty list.
    ASSERT_NE(t.path("V"), nullptr);
    EXPECT_TRUE(t.path("V")->components().empty());
}
