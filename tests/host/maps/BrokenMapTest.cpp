/*
 * Feeds damaged Tiled maps to the scene loader and checks that it refuses them with a useful
 * message and keeps the running scene. The table-driven test puts each map into the maps service
 * as a file, loads a scene that refers to it, and searches the error text for the expected
 * phrases. The sweep at the end takes a sound fixture map and replaces its members one at a time,
 * where either outcome is accepted as long as a refusal names the file. Files have to be put in
 * place before the scene is loaded, since that load reads them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/MapsTestSupport.h"

using testing_support::MapTestArt;
using testing_support::mapsOf;
using testing_support::mapsOptions;
using testing_support::sceneWithMap;
using testing_support::TestApp;

namespace {

// The source is looked up beside the map, so for maps/broken.tmj this is maps/tiny.tsj. With a
// first id of 1 its tiles are numbered from 1 upwards, and 0 in a layer stands for an empty cell.
const char* const kTileSets = R"([{"firstgid": 1, "source": "tiny.tsj"}])";

// A 2 x 2 map of 2-pixel tiles; the case gives its layers, tile sets and other members.
std::string mapText(const std::string& layers, const std::string& tilesets = kTileSets, const std::string& more = "") {
    // The layers go inside the list brackets, while the extra members are pasted straight after
    // the closing one. That text must therefore bring its own leading comma, as in the "infinite"
    // case. Nothing is escaped or checked here, so a slip in a case's text gives a JSON error in
    // place of the fault it is meant to show.
    return R"({"type": "map", "orientation": "orthogonal", "width": 2, "height": 2, "tilewidth": 2,
      "tileheight": 2, "tilesets": )" +
           tilesets + R"(, "layers": [)" + layers + "]" + more + "}";
}

// A tile layer whose size agrees with the map of mapText, leaving the cells and any further
// members to the case. A layer that should disagree about its size has to be written out in full.
std::string ground(const std::string& members) {
    return R"({"type": "tilelayer", "name": "Ground", "width": 2, "height": 2, )" + members + "}";
}

// An object layer holding the given objects, which are written as the inside of a JSON list. The
// name "Things" is what the expected messages refer to.
std::string things(const std::string& objects) {
    return R"({"type": "objectgroup", "name": "Things", "objects": [)" + objects + "]}";
}

// Four cells for a 2 x 2 layer, each with a tile that the usual tile set holds. Cases whose fault
// lies in the map, its tile sets or its properties use it so that the layer adds no complaint of
// its own.
const std::string kGood = ground(R"("data": [1, 2, 3, 4])");

// One damaged map and what the loader has to say about it. Every phrase in the list must occur
// somewhere in the error text, in any order, and other messages beside them do not fail the case.
// The members with defaults come last, so that most cases can stop after the phrases.
struct Case {
    const char* what;
    std::string map;
    std::vector<std::string> mustMention;
    // Further files as pairs of path and text, put beside the map before the load. The case of a
    // tile set that is not JSON uses it to supply the damaged maps/bad.tsj.
    std::vector<std::pair<std::string, std::string>> files = {};
    // The path the scene asks for. A case that changes it still gets its map text stored as
    // maps/broken.tmj, but the scene then looks elsewhere, so that text can stay empty.
    std::string sceneMap = "maps/broken.tmj";
    // Problems found when values are applied name the object, not the scene.
    bool namesScene = true;
};

// GoogleTest finds this by the argument's type and uses it to print a parameter, so a failing case
// is shown by its description. It has to stay in the same namespace as Case to be found.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Ties the test body to the list of cases. It holds nothing itself, because each run builds its
// own app and starts from a fresh scene.
class BrokenMaps : public testing::TestWithParam<Case> {};

}  // namespace

// A broken map keeps the scene from being entered, leaves the scene that was running as
// it was, and says what is wrong and where.
TEST_P(BrokenMaps, AreRefusedWithTheFileAndThePlace) {
    const Case& c = GetParam();
    // Declared before the app that is set up from it, so it is destroyed after the app.
    MapTestArt art;
    TestApp t(mapsOptions(art));
    // A scene with a single, known object. Its name and its object count are what the last checks
    // compare with, so a load that failed halfway and left objects behind would be noticed.
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Before"}]})", "Before"));
    mapsOf(t).putFile("maps/broken.tmj", c.map);
    for (const auto& [path, text] : c.files) mapsOf(t).putFile(path, text);
    // The scene name matters here: "Level" comes back as scenes/Level.json in the message checked
    // below.
    EXPECT_FALSE(t.loadSceneText(sceneWithMap(c.sceneMap), "Level"));
    std::string all = testing_support::errorText(t);
    // The whole error text is printed with a missing phrase, which shows whether the wording
    // changed or the fault went unreported.
    for (const auto& m : c.mustMention) EXPECT_NE(all.find(m), std::string::npos) << "missing: " << m << "\n" << all;
    // The message has to lead from the scene to the map, so whoever reads it knows which scene
    // refers to the broken file. The case with a wrong kind of property value skips this, as its
    // map reads well and the fault appears only when the value reaches the object's field.
    if (c.namesScene) {
        EXPECT_NE(all.find("scenes/Level.json: 'map': " + c.sceneMap + " cannot be used"), std::string::npos) << all;
    }
    EXPECT_EQ(t.app().sceneName(), "Before");
    EXPECT_EQ(t.app().objectCount(), 1u);
    EXPECT_TRUE(t.path("Before"));
}

// Positions in the messages count from 0 along the rows. In [1, 999, 999, 5] the first bad cell is
// item 1, column 1 of row 0; the second 999 and the 5 are the "2 more cells", so the tile set ends
// at 4. In [1, 2, 3, 999] it is item 3, column 1 of row 1. Limits are tried just outside: physics
// layer 32 where 31 is the last. Cases that list two phrases for two faults require both to be
// reported from one load, so the loader may not stop at the first of them.
INSTANTIATE_TEST_SUITE_P(
    Maps, BrokenMaps,
    testing::Values(
        Case{"not JSON", "{\"width\": 2,", {"maps/broken.tmj: not valid JSON"}},
        Case{"not an object", "[1, 2]", {"maps/broken.tmj: expected a Tiled map"}},
        Case{"a tile set saved as a map", R"({"type": "tileset", "name": "x"})", {"maps/broken.tmj: is a tileset, not a map"}},
        Case{"a missing map file", "", {"maps/nowhere.tmj: missing file maps/nowhere.tmj"}, {}, "maps/nowhere.tmj"},
        Case{"a map path out of the assets", "", {"refused path '../secret.tmj'"}, {}, "../secret.tmj"},
        Case{"isometric", R"({"orientation": "isometric", "width": 2, "height": 2, "tilewidth": 2, "tileheight": 2,
               "layers": []})",
             {"maps/broken.tmj: is isometric; the game draws orthogonal maps only"}},
        Case{"infinite", mapText(kGood, kTileSets, R"(, "infinite": true)"), {"is infinite"}},
        Case{"no size", R"({"tilewidth": 2, "tileheight": 2, "layers": []})", {"'width' is missing", "'height' is missing"}},
        Case{"a huge size", R"({"width": 100000, "height": 2, "tilewidth": 2, "tileheight": 2, "layers": []})",
             {"'width': expected a whole number from 1 to 4096, got 100000"}},
        Case{"a size that is not a number", R"({"width": "2", "height": 2, "tilewidth": 2, "tileheight": 2, "layers": []})",
             {"'width': expected a whole number"}},
        Case{"no layers", R"({"width": 2, "height": 2, "tilewidth": 2, "tileheight": 2})", {"'layers' is missing"}},
        Case{"a layer that is not an object", mapText("7"), {"layer 'layers[0]': expected an object"}},
        Case{"an unknown layer type", mapText(R"({"type": "hexlayer", "name": "H"})"), {"layer 'H': unknown layer type 'hexlayer'"}},
        Case{"an image layer", mapText(R"({"type": "imagelayer", "name": "Sky", "image": "sky.png"})"),
             {"layer 'Sky': image layers are not drawn"}},
        Case{"too few cells", mapText(ground(R"("data": [1, 2, 3])")),
             {"layer 'Ground': 'data': expected a list of 4 tile ids, got 3 items"}},
        Case{"a cell that is no tile id", mapText(ground(R"("data": [1, "x", -3, 2.5])")),
             {"layer 'Ground': 'data' item 1: \"x\" is not a tile id"}},
        Case{"a tile no tile set holds", mapText(ground(R"("data": [1, 999, 999, 5])")),
             {"maps/broken.tmj: layer 'Ground': tile 999 has no tile set (column 1, row 0, and 2 more cells)"}},
        Case{"tiles and no tile set", mapText(ground(R"("data": [1, 0, 0, 0])"), "[]"),
             {"layer 'Ground': tile 1 has no tile set"}},
        Case{"a layer of another size", mapText(R"({"type": "tilelayer", "name": "Wide", "width": 3, "height": 2,
               "data": [1, 1, 1, 1, 1, 1]})"),
             {"layer 'Wide': is 3 x 2 tiles, the map 2 x 2"}},
        Case{"compressed tile data", mapText(ground(R"("data": "eJxjZGBgYAQAAAkABQ==", "encoding": "base64",
               "compression": "zlib")")),
             {"layer 'Ground': tile data compressed with zlib cannot be read"}},
        Case{"base64 that is not", mapText(ground(R"("data": "*not base64*", "encoding": "base64")")),
             {"layer 'Ground': 'data' is not base64 text"}},
        Case{"base64 of the wrong length", mapText(ground(R"("data": "AQAAAAIAAAA=", "encoding": "base64")")),
             {"layer 'Ground': 'data' holds 2 cells, expected 4"}},
        Case{"an unknown encoding", mapText(ground(R"("data": "1,2,3,4", "encoding": "xml")")),
             {"layer 'Ground': unknown 'encoding' 'xml'"}},
        Case{"chunks of an infinite map", mapText(R"({"type": "tilelayer", "name": "Inf", "chunks": []})"),
             {"layer 'Inf': holds chunks of an infinite map"}},
        Case{"a bad opacity and tint", mapText(ground(R"("data": [1, 2, 3, 4], "opacity": 3, "tintcolor": "red")")),
             {"layer 'Ground': 'opacity' must be from 0 to 1", "layer 'Ground': 'tintcolor': expected a colour"}},
        Case{"groups nested without end",
             mapText([] {
                 std::string g = kGood;
                 // Each pass wraps the text so far in one more group, so the good layer ends up 40
                 // groups deep, past the limit of 32. The layer itself is sound, which leaves the
                 // depth as the only thing to refuse.
                 for (int i = 0; i < 40; ++i) g = R"({"type": "group", "name": "G", "layers": [)" + g + "]}";
                 return g;
             }()),
             {"groups nest deeper than 32"}},
        Case{"an external tile set saved as XML", mapText(kGood, R"([{"firstgid": 1, "source": "tiny.tsx"}])"),
             {"maps/broken.tmj: tilesets[0]: tile set 'tiny.tsx' is saved as XML; export it as a JSON tile set (.tsj)"}},
        Case{"a missing tile set file", mapText(kGood, R"([{"firstgid": 1, "source": "gone.tsj"}])"),
             {"tilesets[0]: tile set 'gone.tsj': missing file maps/gone.tsj"}},
        Case{"a tile set outside the assets", mapText(kGood, R"([{"firstgid": 1, "source": "../../../etc/x.tsj"}])"),
             {"tile set '../../../etc/x.tsj' must be a path beside the map"}},
        Case{"a tile set that is not JSON", mapText(kGood, R"([{"firstgid": 1, "source": "bad.tsj"}])"),
             {"tile set 'bad.tsj': not valid JSON"},
             {{"maps/bad.tsj", "{{"}}},
        Case{"a tile set without a first id", mapText(kGood, R"([{"source": "tiny.tsj"}])"), {"tilesets[0]: 'firstgid' is missing"}},
        Case{"a tile set image that is missing",
             mapText(kGood, R"([{"firstgid": 1, "name": "lost", "image": "../art/gone.png", "tilewidth": 2, "tileheight": 2}])"),
             {"maps/broken.tmj: tile set 'lost': image '../art/gone.png': no picture file art/gone.png"}},
        Case{"a tile set image that is no PNG",
             mapText(kGood, R"([{"firstgid": 1, "name": "bmp", "image": "../art/x.bmp", "tilewidth": 2, "tileheight": 2}])"),
             {"tile set 'bmp': image '../art/x.bmp': the game reads PNG images only"}},
        Case{"tiles bigger than their image",
             mapText(kGood, R"([{"firstgid": 1, "name": "big", "image": "../art/maptest.png", "tilewidth": 20, "tileheight": 2}])"),
             {"tile set 'big': image '../art/maptest.png' (8 x 8) holds no 20 x 2 tile"}},
        Case{"a tile set of neither kind", mapText(kGood, R"([{"firstgid": 1, "name": "empty", "tilewidth": 2, "tileheight": 2}])"),
             {"tile set 'empty': has neither an 'image' nor 'tiles' with images"}},
        Case{"a collection tile without an image",
             mapText(kGood, R"([{"firstgid": 1, "name": "pics", "tilewidth": 2, "tileheight": 2, "tiles": [{"id": 0}]}])"),
             {"tile set 'pics': tile 0: has no 'image'"}},
        Case{"an unknown tile layer property",
             mapText(ground(R"("data": [1, 2, 3, 4], "properties": [{"name": "Solid", "type": "bool", "value": true}])")),
             {"layer 'Ground': property 'Solid': unknown"}},
        Case{"solid given as a text",
             mapText(ground(R"("data": [1, 2, 3, 4], "properties": [{"name": "solid", "type": "string", "value": "yes"}])")),
             {"layer 'Ground': property 'solid': expected a bool"}},
        Case{"an unknown sorting layer",
             mapText(ground(R"("data": [1, 2, 3, 4], "properties": [{"name": "sortingLayer", "value": "Sky"}])")),
             {"layer 'Ground': property 'sortingLayer': no sorting layer 'Sky'"}},
        Case{"an order that is no whole number",
             mapText(ground(R"("data": [1, 2, 3, 4], "properties": [{"name": "order", "type": "float", "value": 1.5}])")),
             {"layer 'Ground': property 'order': expected an int"}},
        Case{"a sorting layer given as a number",
             mapText(ground(R"("data": [1, 2, 3, 4], "properties": [{"name": "sortingLayer", "type": "int", "value": 1}])")),
             {"layer 'Ground': property 'sortingLayer': expected a sorting layer name"}},
        Case{"a physics layer past the last",
             mapText(ground(R"("data": [1, 2, 3, 4], "properties": [{"name": "solid", "type": "bool", "value": true},
               {"name": "physicsLayer", "type": "int", "value": 32}])")),
             {"layer 'Ground': property 'physicsLayer': expected a layer name or a number from 0 to 31"}},
        Case{"a wrong property and a tile no tile set holds",
             mapText(ground(R"("data": [1, 2, 3, 999], "properties": [{"name": "Solid", "type": "bool", "value": true}])")),
             {"layer 'Ground': property 'Solid': unknown", "layer 'Ground': tile 999 has no tile set (column 1, row 1)"}},
        Case{"an unknown physics layer",
             mapText(ground(R"("data": [1, 2, 3, 4], "properties": [{"name": "solid", "type": "bool", "value": true},
               {"name": "physicsLayer", "value": "Lava"}])")),
             {"layer 'Ground': physics layer 'Lava' is not in config/layers.json"}},
        Case{"properties in the old form", mapText(ground(R"("data": [1, 2, 3, 4], "properties": {"solid": true})")),
             {"layer 'Ground': 'properties': expected a list"}},
        Case{"an unknown map property", mapText(kGood, kTileSets, R"(, "properties": [{"name": "scale", "type": "int", "value": 2}])"),
             {"maps/broken.tmj: map property 'scale': unknown"}},
        Case{"a scale of nothing",
             mapText(kGood, kTileSets, R"(, "properties": [{"name": "pixelsPerUnit", "type": "float", "value": 0}])"),
             {"map property 'pixelsPerUnit': expected a number above 0"}},
        Case{"a class that names no template", mapText(things(R"({"id": 4, "name": "E", "type": "nobody", "x": 0, "y": 0})")),
             {"maps/broken.tmj: layer 'Things': object 'E' (id 4): class 'nobody' names no template (templates/nobody.json)"}},
        Case{"a Tiled template", mapText(things(R"({"id": 2, "template": "enemy.tj", "x": 0, "y": 0})")),
             {"layer 'Things': object (id 2): is made from the Tiled template \"enemy.tj\""}},
        Case{"a property for no field",
             mapText(things(R"({"id": 3, "type": "probe", "x": 0, "y": 0,
               "properties": [{"name": "Nope", "type": "int", "value": 1}]})")),
             {"maps/broken.tmj: layer 'Things': object (id 3): value 'Nope': no component of template 'probe' has such a field"}},
        Case{"a property of the wrong kind",
             mapText(things(R"({"id": 3, "type": "probe", "x": 0, "y": 0,
               "properties": [{"name": "Count", "type": "string", "value": "many"}]})")),
             {"maps/broken.tmj: object 'Probe': field 'AllKinds.Count'"},
             {},
             "maps/broken.tmj",
             false},
        Case{"an object property",
             mapText(things(R"({"id": 3, "type": "probe", "x": 0, "y": 0,
               "properties": [{"name": "Target", "type": "object", "value": 1}]})")),
             {"object (id 3): property 'Target': a property of type object has no per-object value"}},
        Case{"a property on a spawn point", mapText(things(R"({"id": 1, "name": "Start", "point": true, "x": 0, "y": 0,
               "properties": [{"name": "Speed", "type": "int", "value": 1}]})")),
             {"object 'Start' (id 1): property 'Speed': an object without a class takes only a 'tag'"}},
        Case{"an object of a negative size", mapText(things(R"({"id": 1, "name": "Zone", "x": 0, "y": 0, "width": -4, "height": 2})")),
             {"object 'Zone' (id 1): has a negative size"}},
        Case{"an object layer with properties",
             mapText(R"({"type": "objectgroup", "name": "Things", "objects": [],
               "properties": [{"name": "solid", "type": "bool", "value": true}]})"),
             {"layer 'Things': object layer properties mean nothing to the game"}}));

// Every member of the fixture map, its layers and its objects replaced by a value of each
// other kind: the map loads or is refused with a message naming it, and nothing crashes.
TEST(BrokenMapsSweep, NoMemberOfAnyWrongKindCrashesTheLoader) {
    MapTestArt art;
    // One app serves the whole sweep, so a load also has to cope with whatever the loads before it
    // left behind.
    TestApp t(mapsOptions(art));
    std::string text = testing_support::readTextFile(std::string(POCKET_TEST_FIXTURES) + "/maps/tiny.tmj");
    // The ordered kind of JSON keeps the members in the order of the file, so the damaged copies
    // are written out in that order too.
    nlohmann::ordered_json original = nlohmann::ordered_json::parse(text);
    // Null, a bool, a negative number, a number too large for a 32-bit integer, a text, an empty
    // object and a list of mixed items. A member may meet a value of its own kind here, such as a
    // text in place of a name, which is one way a changed map can still load.
    const std::vector<nlohmann::ordered_json> kinds = {nullptr, true, -1, 1e12, "text", nlohmann::ordered_json::object(),
                                                      {1, "x", nullptr}};
    // Paths to every object in the file: the map, its layers, its objects, its tile sets.
    std::vector<nlohmann::ordered_json::json_pointer> places;
    // A std::function with a name, because the lambda has to call itself; it reaches itself and
    // the list of places by reference.
    std::function<void(const nlohmann::ordered_json&, const nlohmann::ordered_json::json_pointer&)> walk =
        [&](const nlohmann::ordered_json& j, const nlohmann::ordered_json::json_pointer& at) {
            if (j.is_object()) {
                // An object is noted before its members are visited, so the map itself comes
                // first.
                places.push_back(at);
                for (auto it = j.begin(); it != j.end(); ++it) walk(it.value(), at / it.key());
            } else if (j.is_array()) {
                // Lists are only passed through. A list is replaced as a whole, being a member of
                // some object, but plain items such as single tile ids are not replaced one by
                // one.
                for (std::size_t i = 0; i < j.size(); ++i) walk(j[i], at / i);
            }
        };
    // An empty pointer means the whole document, so the walk starts at the map.
    walk(original, nlohmann::ordered_json::json_pointer());
    // The last counter only serves to number the scenes. It goes up once per load, whichever way
    // the load ends.
    int loaded = 0, refused = 0, scene = 0;
    for (const auto& place : places) {
        // Runs over the untouched original, so replacing a member in the copy cannot upset the
        // iteration.
        for (auto it = original.at(place).begin(); it != original.at(place).end(); ++it) {
            for (const auto& kind : kinds) {
                // A new copy for each value keeps it to one change per map. Changes that piled up
                // would hide which member caused a refusal.
                nlohmann::ordered_json broken = original;
                // The place and the key both come from the original, so this overwrites an
                // existing member and never adds one.
                broken.at(place)[it.key()] = kind;
                // The same path is used again for each map, so the text put here has to replace
                // the one from the round before.
                mapsOf(t).putFile("maps/sweep.tmj", broken.dump());
                // Emptied before the load, so that the log holds only what this map causes and an
                // older message cannot stand in for a missing one.
                t.log().clear();
                // Each load gets a scene name of its own: Sweep0, Sweep1 and so on.
                if (t.loadSceneText(sceneWithMap("maps/sweep.tmj"), "Sweep" + std::to_string(scene++))) {
                    ++loaded;
                } else {
                    ++refused;
                    // The failure text gives the object's place, the member and the value put
                    // there, for instance /layers/0/data = null, which is enough to repeat the
                    // load by hand.
                    EXPECT_NE(testing_support::errorText(t).find("maps/sweep.tmj"), std::string::npos)
                        << place.to_string() << "/" << it.key() << " = " << kind.dump();
                }
            }
        }
    }
    // Guards the sweep itself. If the walk found no places, or the loader took nearly everything,
    // the loop would pass without a complaint, and this count would be too low.
    EXPECT_GT(refused, 100);
    // The other side: a loader that refused every map would satisfy the checks inside the loop,
    // but some of the changes must be harmless.
    EXPECT_GT(loaded, 0);
}
