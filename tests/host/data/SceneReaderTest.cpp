/*
 * Turns JSON text into a SceneSpec and checks the result without starting an app. At this stage
 * names of classes, layers and templates are only stored, so made-up ones such as "Body" or
 * "crate" will do. The first test reads well-formed objects and compares what was stored, the
 * second pins the exact message for single mistakes, and the third shows that reading goes on
 * after a mistake.
 */
#include <gtest/gtest.h>

#include "host/data/Json.h"
#include "host/data/SceneSpec.h"

using host::SceneSpec;
using host::Vec3;

namespace {

// Keeps the scene even when reading fails, because one test looks at what was saved from a faulty
// object.
struct Read {
    bool ok = false;
    SceneSpec scene;
    std::vector<std::string> errors;
};

// Reads scene text as the catalog does, for a scene file "scenes/L.json".
Read readScene(const std::string& text) {
    host::DataValue v;
    std::string parseError;
    // Text that is not JSON is a mistake in the test itself. It is reported here, so that it
    // cannot pass for a refusal by the scene reader.
    EXPECT_TRUE(host::parseJson(text, v, parseError)) << parseError;
    Read r;
    // Set before parsing because the messages start with this name.
    r.scene.file = "scenes/L.json";
    r.ok = host::parseScene(v, r.scene, r.errors);
    return r;
}

}  // namespace

TEST(SceneReader, ReadsEveryKeyOfAnObject) {
    // "comment" and "_comment" are accepted as notes and must leave neither an error nor a value
    // behind.
    Read r = readScene(R"({"objects": [
      {"name": "Hero", "tag": "Player", "layer": "Ground", "active": false, "keep": true,
       "position": [1, 2], "scale": [3, 4], "rotation": 90, "comment": "the one you play", "_comment": "",
       "components": [{"type": "Recorder", "Name": "x", "Count": 2}],
       "children": [{"name": "Hat", "position": [0, 1, -2]}]},
      {"template": "crate", "layer": 7, "scale": [1, 2, 3],
       "set": {"Body": {"Mass": 2}, "Lid/Hinge:Spring": {"Stiff": 1}, "a:b:Joint": {}}}]})");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors.front());
    EXPECT_TRUE(r.errors.empty());
    ASSERT_EQ(r.scene.objects.size(), 2u);

    const host::ObjectSpec& hero = r.scene.objects[0];
    EXPECT_EQ(hero.where, "objects[0]");
    EXPECT_EQ(hero.name, "Hero");
    EXPECT_EQ(hero.tag, "Player");
    // The layer is kept as it was written, a text here and the number 7 for the crate below, so
    // both forms have to survive reading.
    EXPECT_EQ(hero.layer.asString(), "Ground");
    EXPECT_EQ(hero.active, false);
    EXPECT_TRUE(hero.keep);
    // A position without z stands at 0, a scale without z keeps depth as it is.
    EXPECT_EQ(hero.position, (Vec3{1, 2, 0}));
    EXPECT_EQ(hero.scale, (Vec3{3, 4, 1}));
    EXPECT_EQ(hero.rotation, 90.0f);
    ASSERT_EQ(hero.components.size(), 1u);
    EXPECT_EQ(hero.components[0].type, "Recorder");
    // The entry has three keys, but "type" is taken out and only the field values remain, in the
    // order in which they were written.
    ASSERT_EQ(hero.components[0].values.size(), 2u);
    EXPECT_EQ(hero.components[0].values[0].first, "Name");
    EXPECT_EQ(hero.components[0].values[1].first, "Count");
    ASSERT_EQ(hero.children.size(), 1u);
    // The place is built up from the parent's, so a message about a nested object shows the whole
    // way down to it.
    EXPECT_EQ(hero.children[0].where, "objects[0].children[0]");
    EXPECT_EQ(hero.children[0].position, (Vec3{0, 1, -2}));

    const host::ObjectSpec& crate = r.scene.objects[1];
    EXPECT_EQ(crate.templateName, "crate");
    EXPECT_EQ(crate.layer.asNumber(), 7);
    // For a template instance an unset name or active flag must differ from one that was given, so
    // these are optional. keep is a plain flag that defaults to false.
    EXPECT_FALSE(crate.name.has_value());
    EXPECT_FALSE(crate.active.has_value());
    EXPECT_FALSE(crate.keep);
    EXPECT_EQ(crate.scale, (Vec3{1, 2, 3}));
    // The class follows the last colon; what comes before it is the path to the child.
    ASSERT_EQ(crate.overrides.size(), 3u);
    // Without a colon the whole key is the class and the path is empty, which means the instance's
    // root.
    EXPECT_EQ(crate.overrides[0].childPath, "");
    EXPECT_EQ(crate.overrides[0].type, "Body");
    EXPECT_EQ(crate.overrides[0].values.size(), 1u);
    EXPECT_EQ(crate.overrides[1].childPath, "Lid/Hinge");
    EXPECT_EQ(crate.overrides[1].type, "Spring");
    // "a:b:Joint" is split at its last colon, so a child's name may contain colons itself. Its
    // empty block of values still counts as an override.
    EXPECT_EQ(crate.overrides[2].childPath, "a:b");
    EXPECT_EQ(crate.overrides[2].type, "Joint");
}

// Each misshapen object is refused with exactly one message naming the file, the place and
// what was expected there.
TEST(SceneReader, RefusesAMisshapenObjectSayingWhereAndWhy) {
    struct Case {
        // One entry of the "objects" list as JSON. It is the only entry, so the places in the
        // messages start with objects[0].
        const char* object;
        const char* error;
    };
    // Some limits are easy to miss: null is not a layer, a fraction is no layer number, an empty
    // text is neither a template name nor a type, and a position or scale takes two or three
    // numbers. A bad list entry is named by its index, as in children[1], while a bad value is
    // named by its key.
    const Case cases[] = {
        {"7", "objects[0]: expected an object, got 7"},
        {R"({"name": 3})", "objects[0]: 'name': expected a text, got 3"},
        {R"({"tag": true})", "objects[0]: 'tag': expected a text, got true"},
        {R"({"layer": 1.5})", "objects[0]: 'layer': expected a layer name or number, got 1.5"},
        {R"({"layer": null})", "objects[0]: 'layer': expected a layer name or number, got null"},
        {R"({"active": "yes"})", "objects[0]: 'active': expected true or false, got \"yes\""},
        {R"({"keep": 1})", "objects[0]: 'keep': expected true or false, got 1"},
        {R"({"position": [1]})", "objects[0]: 'position': expected [x, y] or [x, y, z], got an array"},
        {R"({"position": ["a", 2]})", "objects[0]: 'position': expected [x, y] or [x, y, z], got an array"},
        {R"({"scale": [1, 2, 3, 4]})", "objects[0]: 'scale': expected [x, y] or [x, y, z], got an array"},
        {R"({"scale": 2})", "objects[0]: 'scale': expected [x, y] or [x, y, z], got 2"},
        {R"({"rotation": "left"})", "objects[0]: 'rotation': expected degrees, got \"left\""},
        {R"({"template": ""})", "objects[0]: 'template': expected a template name, got \"\""},
        {R"({"template": 4})", "objects[0]: 'template': expected a template name, got 4"},
        {R"({"template": "t", "set": []})",
         "objects[0]: 'set': expected an object of \"Class\" or \"Child/Path:Class\" to values"},
        {R"({"template": "t", "set": {"Body": 3}})", "objects[0]: 'set': 'Body': expected an object of field values"},
        {R"({"components": {}})", "objects[0]: 'components': expected a list, got an object"},
        {R"({"components": [3]})", "objects[0].components[0]: expected an object with a \"type\""},
        {R"({"components": [{"type": ""}]})", "objects[0].components[0]: expected an object with a \"type\""},
        {R"({"components": [{"Name": "x"}]})", "objects[0].components[0]: expected an object with a \"type\""},
        {R"({"children": {}})", "objects[0]: 'children': expected a list, got an object"},
        {R"({"children": [{"name": "A"}, "B"]})", "objects[0].children[1]: expected an object, got \"B\""},
        {R"({"children": [{"colour": 1}]})", "objects[0].children[0]: unknown key 'colour'"},
        {R"({"colour": 3})", "objects[0]: unknown key 'colour'"},
        {R"({"template": "t", "components": [{"type": "Body"}]})",
         "objects[0]: a template instance takes 'set', not 'components'"},
        {R"({"set": {"Body": {}}})", "objects[0]: 'set' is only for template instances"},
    };
    for (const Case& c : cases) {
        // The entry {"name": 3}, for example, becomes {"objects": [{"name": 3}]}.
        Read r = readScene(std::string(R"({"objects": [)") + c.object + "]}");
        EXPECT_FALSE(r.ok) << c.object;
        // Compares the whole list, so a second message or any change in wording fails the case.
        EXPECT_EQ(r.errors, std::vector<std::string>{std::string("scenes/L.json: ") + c.error}) << c.object;
    }
}

// One pass tells every problem of an object, and what could be read is kept.
TEST(SceneReader, ReadsOnPastAProblemAndReportsEachInTurn) {
    // Holds four mistakes between sound values. The empty 'set' adds no message although this is
    // no template instance; in the table above a 'set' with a class in it is refused.
    Read r = readScene(R"({"objects": [{"name": 3, "tag": "T", "children": [5, {"name": "C"}], "rotation": "r",
      "components": [{"type": "Body"}, 1, {"type": "Spring"}], "set": {}}]})");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.errors, (std::vector<std::string>{
                            "scenes/L.json: objects[0]: 'name': expected a text, got 3",
                            "scenes/L.json: objects[0].children[0]: expected an object, got 5",
                            "scenes/L.json: objects[0]: 'rotation': expected degrees, got \"r\"",
                            "scenes/L.json: objects[0].components[1]: expected an object with a \"type\"",
                        }));
    ASSERT_EQ(r.scene.objects.size(), 1u);
    const host::ObjectSpec& o = r.scene.objects[0];
    EXPECT_EQ(o.tag, "T");
    // The bad child 5 still takes up a place in the list, so "C" stays at index 1 as in the text.
    ASSERT_EQ(o.children.size(), 2u);
    EXPECT_EQ(o.children[1].name, "C");
    // Components behave differently: the bad entry is left out, so "Spring" moves from index 2 in
    // the text to index 1 here. An index in a message refers to the text, not to this list.
    ASSERT_EQ(o.components.size(), 2u);
    EXPECT_EQ(o.components[1].type, "Spring");
}
