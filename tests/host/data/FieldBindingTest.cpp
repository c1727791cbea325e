/*
 * Loads small scenes and reads back the component fields to check how JSON values become C++
 * members. Plain values are compared directly, while references are compared with the objects and
 * components found in the loaded app. Templates add a second scope: a path written in a template
 * is looked up inside that instance, and a path given by the scene is looked up in the scene. The
 * last test steps the app to show how a component's Enabled value affects its start and frame
 * calls.
 */
#include <gtest/gtest.h>

#include "host/data/SceneData.h"
#include "support/TestApp.h"
#include "support/TestBehaviours.h"

using testing_support::AllKinds;
using testing_support::Recorder;
using testing_support::TestApp;

namespace {

// "bolt" differs from its root object's name "Bolt", so a test can tell the template's name in the
// catalog from the name its instances get.
TestApp::Options opts() {
    TestApp::Options o;
    o.gameAssets = false;
    o.registerClasses = testing_support::registerTestClasses;
    o.setup = [](host::App& app) {
        host::dataCatalog(app).putTemplate("bolt", R"({"name": "Bolt", "tag": "Shot"})");
    };
    return o;
}

}  // namespace

TEST(FieldBinding, EveryKindReadsFromTheData) {
    TestApp t(opts());
    // Holder stands first and refers to Canvas and Player, which come later in the list.
    // References therefore cannot be resolved while the objects are read one by one; all of them
    // must exist first.
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Holder", "components": [{"type": "AllKinds",
        "Flag": true, "Count": -3, "Speed": 2.5, "Text": "Wumbles", "Offset": [1, 2], "Point": [1, 2, 3],
        "Tint": [1, 0.5, 0, 0.25], "Numbers": [3, 4, 9], "Target": "Canvas/Heart1", "Prefab": "bolt",
        "Other": "Player", "Targets": ["Player", "Canvas"],
        "OnPress": {"object": "Player", "call": "Recorder.Poke"}}]},
      {"name": "Canvas", "children": [{"name": "Heart1"}]},
      {"name": "Player", "components": [{"type": "Recorder", "Name": "player"}]}
    ]})")) << testing::PrintToString(t.errors());
    auto* k = t.component<AllKinds>("Holder");
    ASSERT_NE(k, nullptr);
    EXPECT_TRUE(k->Flag);
    EXPECT_EQ(k->Count, -3);
    EXPECT_FLOAT_EQ(k->Speed, 2.5f);
    EXPECT_EQ(k->Text, "Wumbles");
    EXPECT_EQ(k->Offset, host::Vec2(1, 2));
    EXPECT_EQ(k->Point, host::Vec3(1, 2, 3));
    EXPECT_EQ(k->Tint, host::Color(1, 0.5f, 0, 0.25f));
    EXPECT_EQ(k->Numbers, (std::vector<int>{3, 4, 9}));
    EXPECT_EQ(k->Target.get(), t.path("Canvas/Heart1"));
    EXPECT_EQ(k->Prefab.name, "bolt");
    // The data names only the object "Player". The field's type decides which component of it is
    // taken, here the Recorder.
    EXPECT_EQ(k->Other.get(), t.component<Recorder>("Player"));
    ASSERT_EQ(k->Targets.size(), 2u);
    EXPECT_EQ(k->Targets[1].get(), t.path("Canvas"));
    // The call must both report success and reach the right component: the log line starts with
    // "player", the Name given to that Recorder in the data.
    EXPECT_TRUE(k->OnPress.call());
    EXPECT_EQ(t.log().count("player poke"), 1u);
    // A template reference makes objects named as the template's root.
    host::Object* bolt = t.app().instantiate(k->Prefab, {4, 5, 0});
    ASSERT_NE(bolt, nullptr);
    EXPECT_EQ(bolt->name(), "Bolt");
    EXPECT_EQ(bolt->transform().position(), host::Vec3(4, 5, 0));
}

TEST(FieldBinding, UnsetFieldsKeepTheirDefaultsAndNullMeansNone) {
    TestApp t(opts());
    // Three ways to leave a reference empty are covered: null for an object, an empty text for a
    // template and null for a component. None of them may count as a dangling reference, or the
    // load would fail.
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Holder", "components": [{"type": "AllKinds", "Target": null, "Prefab": "", "Other": null}]}
    ]})"));
    auto* k = t.component<AllKinds>("Holder");
    EXPECT_EQ(k->Count, 0);
    EXPECT_EQ(k->Tint, host::Color(1, 1, 1, 1));
    EXPECT_FALSE(k->Target);
    EXPECT_FALSE(k->Prefab);
    EXPECT_FALSE(k->Other);
}

TEST(FieldBinding, ColourFromHexText) {
    TestApp t(opts());
    // The digits are read in pairs as red, green, blue and alpha: ff is 255 and gives 1, 80 is 128
    // and gives about 0.502, and 40 is 64 and gives about 0.251.
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Holder", "components": [{"type": "AllKinds", "Tint": "#ff800040"}]}
    ]})"));
    auto c = t.component<AllKinds>("Holder")->Tint;
    EXPECT_NEAR(c.r, 1, 1e-6);
    EXPECT_NEAR(c.g, 128 / 255.0, 1e-6);
    EXPECT_NEAR(c.a, 64 / 255.0, 1e-6);
}

TEST(FieldBinding, TemplatePathsResolveInsideTheTemplate) {
    TestApp t(opts());
    // "." stands for the object that holds the component, so Other becomes the Recorder on the
    // same root. That Recorder is listed after AllKinds, so the order of components does not
    // matter to the lookup.
    t.putTemplate("turret", R"({"name": "Turret", "components": [
        {"type": "AllKinds", "Target": "Barrel/Tip", "Other": "."}, {"type": "Recorder"}],
      "children": [{"name": "Barrel", "children": [{"name": "Tip"}]}]})");
    // A separate "Barrel" stands at the top of the scene to compete with the one inside the
    // turret. If the two scopes were mixed up, one of the lookups below would give the wrong
    // object.
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Barrel"},
      {"template": "turret", "position": [2, 0], "set": {"AllKinds": {"Count": 7, "Targets": ["Barrel"]}}},
      {"template": "turret", "name": "Second", "position": [9, 0]}
    ]})")) << testing::PrintToString(t.errors());
    auto* first = t.component<AllKinds>("Turret");
    auto* second = t.component<AllKinds>("Second");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->Target.get(), t.path("Turret/Barrel/Tip"));
    // Both instances come from one template, yet each must point at its own Tip and not share the
    // first one's.
    EXPECT_EQ(second->Target.get(), t.path("Second/Barrel/Tip"));
    EXPECT_EQ(first->Other.get(), t.component<Recorder>("Turret"));
    // Values set on the instance resolve in the scene, not in the template.
    EXPECT_EQ(first->Count, 7);
    ASSERT_EQ(first->Targets.size(), 1u);
    EXPECT_EQ(first->Targets[0].get(), t.path("Barrel"));
    // The 'set' values belong to the first instance alone; the template and later instances keep
    // the default.
    EXPECT_EQ(second->Count, 0);
    EXPECT_EQ(t.path("Second")->transform().position(), host::Vec3(9, 0, 0));
}

TEST(FieldBinding, ARuntimeInstanceHasNoRotationAndItsOwnReferences) {
    TestApp t(opts());
    t.putTemplate("turret", R"({"name": "Turret", "rotation": 45, "components": [
        {"type": "AllKinds", "Target": "Tip"}], "children": [{"name": "Tip"}]})");
    ASSERT_TRUE(t.loadSceneText(R"({"objects": []})"));
    host::Object* a = t.app().instantiate("turret", {1, 1, 0});
    host::Object* b = t.app().instantiate("turret", {2, 2, 0});
    ASSERT_TRUE(a && b);
    // The template's root says 45 degrees, but instantiating at run time gives 0.
    EXPECT_EQ(a->transform().rotation(), 0);
    EXPECT_EQ(a->name(), b->name());
    // Both roots are called "Turret", so a lookup by name could not tell them apart. The test goes
    // through the returned pointers instead.
    EXPECT_EQ(a->get<AllKinds>()->Target.get(), a->child("Tip"));
    EXPECT_EQ(b->get<AllKinds>()->Target.get(), b->child("Tip"));
}

// A component may start switched off: it takes no part in the game until code switches it
// on, and then starts as any other would.
TEST(FieldBinding, AComponentStartsSwitchedOffWhenTheDataSaysSo) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Off", "components": [{"type": "Recorder", "Name": "off", "Enabled": false}]},
      {"name": "On", "components": [{"type": "Recorder", "Name": "on", "Enabled": true}]}
    ]})")) << testing::PrintToString(t.errors());
    t.step(2);
    EXPECT_EQ(t.log().count("on frame"), 2u);
    EXPECT_EQ(t.log().count("off frame"), 0u);
    // Not even the start call may come while the component is off. It has to wait until the
    // component is first enabled.
    EXPECT_EQ(t.log().count("off start"), 0u);
    Recorder* off = t.component<Recorder>("Off");
    EXPECT_FALSE(off->enabled());
    off->setEnabled(true);
    // One step is enough for both the start and the first frame, as the two counts of 1 show.
    t.step();
    EXPECT_EQ(t.log().count("off start"), 1u);
    EXPECT_EQ(t.log().count("off frame"), 1u);
}
