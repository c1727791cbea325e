/*
 * Feeds broken scenes and templates to a test app and checks that loading fails, that the messages
 * point at the fault, and that no objects remain. The shared options register the test classes and
 * fill the data catalog with one sound and one broken template, so a scene only has to name them.
 * A table of cases covers mistakes within one scene, with all error messages joined into one text
 * and searched for fragments. The separate tests cover a missing file, templates made at run time,
 * a template that contains itself, and the check that goes through the whole catalog without
 * loading a scene.
 */
#include <gtest/gtest.h>

#include "host/data/DataCheck.h"
#include "host/data/SceneData.h"
#include "support/TestApp.h"
#include "support/TestBehaviours.h"

using testing_support::TestApp;

namespace {

// Template names used in the cases below must match the two put here, or a case would fail with a
// "no template" message instead of the one it is about.
TestApp::Options opts() {
    TestApp::Options o;
    o.gameAssets = false;
    o.registerClasses = testing_support::registerTestClasses;
    o.setup = [](host::App& app) {
        // This template has no components, so a 'set' that names Recorder on it must fail. The
        // object in that message is called 'Good', the template's root name, because the instance
        // gives no name of its own.
        host::dataCatalog(app).putTemplate("good", R"({"name": "Good"})");
        // "Nmae" is misspelt on purpose: the tests look for the unknown field 'Recorder.Nmae'. The
        // JSON itself is well formed, so the failure comes from the field and not from parsing.
        host::dataCatalog(app).putTemplate("broken", R"({"name": "Broken", "components": [{"type": "Recorder", "Nmae": "x"}]})");
    };
    return o;
}

struct Case {
    const char* what;
    const char* scene;
    // Every fragment has to occur somewhere in the joined messages, but not all in the same
    // message and not in this order.
    std::vector<const char*> mustMention;
};

// GoogleTest finds this function through the namespace of Case, so it must stay beside the struct.
// Without it a failing case would be printed as raw bytes instead of its description.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class DataErrors : public testing::TestWithParam<Case> {};

}  // namespace

// Each broken scene is refused with a message that names the file, the object and the field.
TEST_P(DataErrors, AreReportedWithFileObjectAndField) {
    const Case& c = GetParam();
    TestApp t(opts());
    EXPECT_FALSE(t.loadSceneText(c.scene, "Level"));
    auto errors = t.errors();
    // Stops here when nothing was reported, since the searches below would only repeat that
    // failure.
    ASSERT_FALSE(errors.empty());
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    // The path is made from the name given at loading: "Level" becomes scenes/Level.json. The
    // scene was handed over as text, yet its messages read as if it came from that file.
    EXPECT_NE(all.find("scenes/Level.json"), std::string::npos) << all;
    for (const char* m : c.mustMention) EXPECT_NE(all.find(m), std::string::npos) << "missing '" << m << "' in\n" << all;
    EXPECT_EQ(t.app().objectCount(), 0u);  // nothing of it is left behind
}

// Runs the test once per Case. Mistakes in the shape of an entry are expected with a place such as
// objects[0], while a bad field or reference is expected with the object's name or path, such as
// 'Hud/Bar' for a child. The fragments are parts of the real messages, so rewording a message
// means changing them here too.
INSTANTIATE_TEST_SUITE_P(
    Cases, DataErrors,
    testing::Values(
        Case{"unknown class", R"({"objects": [{"name": "Hero", "components": [{"type": "Hovercraft"}]}]})",
             {"'Hero'", "unknown class 'Hovercraft'"}},
        Case{"unknown field", R"({"objects": [{"name": "Hero", "components": [{"type": "Recorder", "Nmae": "x"}]}]})",
             {"'Hero'", "unknown field 'Recorder.Nmae'"}},
        Case{"a field in the wrong case",
             R"({"objects": [{"name": "Hero", "components": [{"type": "Recorder", "name": "x"}]}]})",
             {"'Hero'", "unknown field 'Recorder.name' (did you mean 'Name'?)"}},
        Case{"wrong type", R"({"objects": [{"name": "Hero", "components": [{"type": "AllKinds", "Count": "three"}]}]})",
             {"'Hero'", "'AllKinds.Count'", "whole number"}},
        Case{"a component switched off with a text",
             R"({"objects": [{"name": "Hero", "components": [{"type": "Recorder", "Enabled": "no"}]}]})",
             {"'Hero'", "'Recorder.Enabled'", "flag"}},
        Case{"fraction for a whole number", R"({"objects": [{"name": "H", "components": [{"type": "AllKinds", "Count": 2.5}]}]})",
             {"'AllKinds.Count'"}},
        Case{"dangling reference",
             R"({"objects": [{"name": "Hud", "children": [{"name": "Bar", "components": [{"type": "AllKinds", "Target": "Canvas/Heart9"}]}]}]})",
             {"'Hud/Bar'", "'AllKinds.Target'", "Canvas/Heart9"}},
        Case{"reference to an object without the component",
             R"({"objects": [{"name": "A", "components": [{"type": "AllKinds", "Other": "B"}]}, {"name": "B"}]})",
             {"'AllKinds.Other'", "'B' has no Recorder"}},
        Case{"missing template", R"({"objects": [{"name": "S", "components": [{"type": "AllKinds", "Prefab": "ghost"}]}]})",
             {"'AllKinds.Prefab'", "no template 'ghost'"}},
        Case{"broken template", R"({"objects": [{"name": "S", "components": [{"type": "AllKinds", "Prefab": "broken"}]}]})",
             {"templates/broken.json", "unknown field 'Recorder.Nmae'", "'AllKinds.Prefab'"}},
        Case{"unknown handler",
             R"({"objects": [{"name": "B", "components": [{"type": "AllKinds", "OnPress": {"object": "B", "call": "Recorder.Poke"}}]}]})",
             {"'AllKinds.OnPress'", "has no Recorder"}},
        Case{"unknown layer", R"({"objects": [{"name": "L", "layer": "Lava"}]})", {"'L'", "unknown layer 'Lava'"}},
        Case{"bad position", R"({"objects": [{"name": "P", "position": [1]}]})", {"objects[0]", "'position'"}},
        Case{"unknown key", R"({"objects": [{"name": "P", "colour": 3}]})", {"unknown key 'colour'"}},
        Case{"a note's key is written exactly: on an object",
             R"({"objects": [{"name": "P", "Comment": "x"}]})", {"unknown key 'Comment'"}},
        Case{"a note's key is written exactly: on a component",
             R"({"objects": [{"name": "P", "components": [{"type": "Recorder", "comments": "x"}]}]})",
             {"unknown field 'Recorder.comments'"}},
        Case{"a note's key is written exactly: in a set block",
             R"({"objects": [{"template": "good", "set": {"#comment": "x"}}]})", {"'set': '#comment'"}},
        Case{"a note-only entry is no object with a type",
             R"({"objects": [{"name": "P", "components": [{"comment": "x", "Name": "y"}]}]})",
             {"objects[0].components[0]", "expected an object with a \"type\""}},
        Case{"not JSON", R"({"objects": [ {"name": "P",, ]})", {"parse error"}},
        Case{"template instance with components",
             R"({"objects": [{"template": "good", "components": [{"type": "Recorder"}]}]})", {"'set', not 'components'"}},
        Case{"set on a missing component",
             R"({"objects": [{"template": "good", "set": {"Recorder": {"Name": "x"}}}]})", {"'Good'", "no component 'Recorder'"}}));

// Here the scene is asked for by name and is not in the catalog, so the message has to give the
// file that was looked for.
TEST(DataErrorsMore, AMissingSceneFileIsNamed) {
    TestApp t(opts());
    EXPECT_FALSE(t.loadScene("Atlantis"));
    std::string all;
    for (const auto& e : t.errors()) all += e;
    EXPECT_NE(all.find("scenes/Atlantis.json"), std::string::npos) << all;
}

TEST(DataErrorsMore, ABrokenTemplateMadeAtRunTimeGivesNothingAndLogs) {
    TestApp t(opts());
    // The scene loads although the catalog holds a broken template, because nothing in the scene
    // refers to it. The fault shows only when the template is instantiated.
    ASSERT_TRUE(t.loadSceneText(R"({"objects": []})"));
    EXPECT_EQ(t.app().instantiate("broken", {0, 0, 0}), nullptr);
    EXPECT_EQ(t.app().instantiate("nothing-here", {0, 0, 0}), nullptr);
    // A failed instantiation must also remove whatever it had begun to build; a null result alone
    // would not show that.
    EXPECT_EQ(t.app().objectCount(), 0u);
    // Two failed calls give at least two messages. The lower bound leaves room for a call that
    // logs more than one.
    EXPECT_GE(t.errors().size(), 2u);
}

TEST(DataErrorsMore, ATemplateThatContainsItselfIsStopped) {
    TestApp t(opts());
    // Each expansion of "loop" asks for another "loop" as its child, so building it would never
    // end without a limit on nesting. The load has to fail with a message instead of recursing
    // until the stack runs out.
    t.putTemplate("loop", R"({"name": "Loop", "children": [{"template": "loop"}]})");
    EXPECT_FALSE(t.loadSceneText(R"({"objects": [{"template": "loop"}]})"));
    std::string all;
    for (const auto& e : t.errors()) all += e;
    EXPECT_NE(all.find("nest too deeply"), std::string::npos) << all;
}

TEST(DataErrorsMore, TheCheckListsEveryProblemOfEverySceneAndTemplate) {
    TestApp t(opts());
    host::dataCatalog(t.app()).putScene("One", R"({"objects": [{"name": "A", "components": [{"type": "Nope"}]}]})");
    host::dataCatalog(t.app()).putScene("Two", R"({"objects": [{"name": "B", "components": [{"type": "Recorder", "Physics": 1}]}]})");
    // "Three" is in the build order but was never put in the catalog, which is a problem of its
    // own, apart from the faults inside the other two scenes.
    host::dataCatalog(t.app()).setBuildOrder({"One", "Two", "Three"});
    auto errors = host::checkAllData(t.app());
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find("scenes/One.json: object 'A': unknown class 'Nope'"), std::string::npos) << all;
    // The word "field" directly after the object means that Physics is known and its value 1 is
    // refused. For an unknown name the text would be "unknown field", as for the template below.
    EXPECT_NE(all.find("scenes/Two.json: object 'B': field 'Recorder.Physics'"), std::string::npos) << all;
    EXPECT_NE(all.find("scene 'Three' has no file"), std::string::npos) << all;
    // No scene here uses this template; it comes from the shared options. Finding it shows that
    // templates are checked by themselves and not just through the scenes that use them.
    EXPECT_NE(all.find("templates/broken.json: object 'Broken': unknown field 'Recorder.Nmae'"), std::string::npos) << all;
    // The check reports on the data without leaving objects in the app.
    EXPECT_EQ(t.app().objectCount(), 0u);
}
