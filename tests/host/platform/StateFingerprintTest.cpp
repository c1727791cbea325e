#include <gtest/gtest.h>

#include <string>

#include "host/platform/StateFingerprint.h"
#include "support/TestApp.h"
#include "support/TestBehaviours.h"

using testing_support::TestApp;

// What the fingerprint of a run takes in: an object made only of presentation-only
// components (a picture, say the aim marker that turns to the pointer) may move as it
// likes, since a record does not carry what moves it; an object with anything else on it,
// or one without components that holds others, is the simulation's.
TEST(StateFingerprint, ObjectsThatOnlyShowAreLeftOut) {
    TestApp::Options o;
    o.gameAssets = false;
    o.registerClasses = testing_support::registerTestClasses;
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Marker", "components": [{"type": "SpriteRenderer"}]},
      {"name": "Crate", "components": [{"type": "SpriteRenderer"}, {"type": "Recorder", "Name": "crate", "Physics": false}]},
      {"name": "Frame", "children": [{"name": "Inside"}]}
    ]})"));
    t.step();
    const host::RunValues holder{{"Ammo", "10"}};
    const std::string before = host::simulationFingerprint(t.app(), holder);
    EXPECT_EQ(host::simulationFingerprint(t.app(), holder), before) << "the same state, the same fingerprint";

    struct Case {
        const char* path;
        bool counts;
    };
    for (Case c : {Case{"Marker", false}, Case{"Crate", true}, Case{"Frame", true}}) {
        host::Object* moved = t.path(c.path);
        ASSERT_NE(moved, nullptr) << c.path;
        const host::Vec3 was = moved->transform().position();
        moved->transform().setRotation(35);
        moved->transform().setPosition({was.x + 0.25f, was.y, was.z});
        EXPECT_EQ(host::simulationFingerprint(t.app(), holder) != before, c.counts) << c.path;
        moved->transform().setRotation(0);
        moved->transform().setPosition(was);
        EXPECT_EQ(host::simulationFingerprint(t.app(), holder), before) << c.path << " put back";
    }
    EXPECT_NE(host::simulationFingerprint(t.app(), {{"Ammo", "11"}}), before) << "the holder's values count";
}
