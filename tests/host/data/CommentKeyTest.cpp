/*
 * Checks that comment and _comment keys can stand in scene and template data without making
 * objects, setting fields or raising errors. One parameterised test runs over a table of cases: it
 * loads the scene text into a fresh app, wants an empty error list, compares the number of objects
 * and then runs the case's own check. The template "noted" is stored before the load, because some
 * scenes refer to it by name.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/draw/AnimationPlayer.h"
#include "host/physics/BoxShape.h"
#include "support/TestApp.h"
#include "support/TestBehaviours.h"

using testing_support::Recorder;
using testing_support::TestApp;

namespace {

// A template with notes at its root, on its component and as a heading among its children.
const char* kNotedTemplate = R"({
  "name": "Noted",
  "comment": "a note at the root",
  "_comment": ["notes may be", "any value"],
  "components": [{"type": "Recorder", "comment": "not a field", "Name": "from the template"}],
  "children": [{"comment": "a heading: makes nothing"}, {"name": "Child"}]
})";

struct Case {
    const char* what;
    std::string scene;
    // A note taken for an object would raise this number. The template gives 2, Noted and Child,
    // and its heading adds none.
    std::size_t objects;  // how many the scene makes
    // May be empty, as in the first case, where the count says enough; the test looks before
    // calling it.
    std::function<void(TestApp&)> check;
};

// gtest finds this through the namespace of Case, so it must stay beside the type. Without it a
// failing case would be shown as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

std::string recorderName(TestApp& t, const char* path) {
    // A missing recorder comes back as a text with the path, so the comparison fails with a
    // readable message and no null pointer is followed.
    auto* r = t.component<Recorder>(path);
    return r ? r->Name : "(no recorder at " + std::string(path) + ")";
}

class CommentKeys : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(CommentKeys, AreNotesThatMakeNothingAndSetNothing) {
    const Case& c = GetParam();
    TestApp::Options o;
    o.gameAssets = false;
    o.registerClasses = testing_support::registerTestClasses;
    TestApp t(o);
    t.putTemplate("noted", kNotedTemplate);
    ASSERT_TRUE(t.loadSceneText(c.scene, "Level")) << testing::PrintToString(t.errors());
    // Checked apart from the load's result, so a note that is merely complained about fails too.
    EXPECT_TRUE(t.errors().empty()) << testing::PrintToString(t.errors());
    EXPECT_EQ(t.app().objectCount(), c.objects);
    if (c.check) c.check(t);
}

// The notes hold texts, numbers, a list and an object, since their values must not matter. The
// _comment holding {"name": "B"} must not make a B, so that scene still counts 1. The first scene
// even has the key comment twice at the same level.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommentKeys,
    testing::Values(
        Case{"at a scene's top level",
             R"({"comment": "the level", "_comment": "and more", "objects": [{"name": "A"}], "comment": 2})", 1,
             nullptr},
        Case{"on an object", R"({"objects": [{"name": "A", "comment": "x", "_comment": {"name": "B"}}]})", 1,
             [](TestApp& t) { EXPECT_NE(t.path("A"), nullptr); }},
        Case{"on a component",
             R"({"objects": [{"name": "A", "components": [{"type": "Recorder", "comment": "x", "Name": "n", "_comment": 1}]}]})",
             1, [](TestApp& t) { EXPECT_EQ(recorderName(t, "A"), "n"); }},
        Case{"on a template's root, component and among its children", R"({"objects": [{"template": "noted"}]})", 2,
             [](TestApp& t) {
                 EXPECT_EQ(recorderName(t, "Noted"), "from the template");
                 EXPECT_NE(t.path("Noted/Child"), nullptr);
             }},
        Case{"in a set block and in its values",
             R"({"objects": [{"template": "noted", "set": {"comment": "why", "Recorder": {"_comment": "x", "Name": "set"}}}]})",
             2, [](TestApp& t) { EXPECT_EQ(recorderName(t, "Noted"), "set"); }},
        Case{"as headings among objects, children and components",
             R"({"objects": [{"comment": "-- the player --"}, {"name": "A", "components": [{"_comment": "first"},
                 {"type": "Recorder", "Name": "kept"}], "children": [{"comment": "-- below --"}, {"name": "B"}]}]})",
             2,
             [](TestApp& t) {
                 // The entry before this recorder has a note and no type; it must be passed over,
                 // not refused as a component without a class.
                 EXPECT_EQ(recorderName(t, "A"), "kept");
                 EXPECT_NE(t.path("A/B"), nullptr);
             }},
        Case{"in an animation, its states and tracks",
             R"({"objects": [{"name": "A", "components": [{"type": "AnimationPlayer", "Animation": {"comment": "bob",
                 "default": "Bob", "states": {"comment": "not a state", "Bob": {"comment": "up and down", "length": 1,
                 "tracks": [{"comment": "the object", "property": "position", "keys": [[0, [0, 1]]]}]}}}}]}]})",
             1,
             [](TestApp& t) {
                 auto* player = t.component<host::AnimationPlayer>("A");
                 // An ASSERT in a lambda leaves just the lambda, which is enough here to keep the
                 // lines below from following a null pointer.
                 ASSERT_NE(player, nullptr);
                 ASSERT_NE(player->animation(), nullptr);
                 // The keys under states are the names of states, so a note there could pass for a
                 // second one; one state, Bob, must remain.
                 ASSERT_EQ(player->animation()->states.size(), 1u);
                 EXPECT_EQ(player->animation()->states[0].name, "Bob");
                 EXPECT_EQ(player->animation()->states[0].tracks.size(), 1u);
             }},
        Case{"in a physics material given in place",
             R"({"objects": [{"name": "A", "components": [{"type": "BoxShape", "Material": {"friction": 0.25, "comment": "x"}}]}]})",
             1, [](TestApp& t) { EXPECT_FLOAT_EQ(t.component<host::BoxShape>("A")->material().friction, 0.25f); }}));
