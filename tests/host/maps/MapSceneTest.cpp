#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "host/data/DataCheck.h"
#include "host/data/SceneData.h"
#include "host/draw/TileLayerRenderer.h"
#include "host/maps/Area.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/Physics.h"
#include "support/MapsTestSupport.h"
#include "support/PhysicsTestSupport.h"
#include "support/TestBehaviours.h"

using host::Vec2;
using host::Vec3;
using testing_support::MapTestArt;
using testing_support::mapsOptions;
using testing_support::sceneWithMap;
using testing_support::TestApp;

namespace {

// tests/fixtures/maps/tiny.tmj, saved by Tiled 1.8.2: 6 x 4 tiles of 2 pixels at 2 pixels
// a unit (so a tile is one unit), its bottom-left corner at (-3, -1):
//
//   Back    every cell red, on the Background sorting layer, half see-through
//   Ground  solid:   ......   a ledge on the right, a post on the left, a floor;
//                    ....44   one cell turned a quarter right (tile 1, flipped
//                    3...4Q   diagonally and horizontally)
//                    333333
//   Things  PlayerStart (a point, tagged Respawn), DropZone (a 4 x 2 px rectangle),
//           a tile object of class "probe" with custom properties, a rectangle of class
//           "probe" named Boxed, an unnamed point and a named polyline (notes)
//   Deco    a group moved by (2, -2) px holding Vines, a hidden tile layer
class TinyMap : public testing::Test {
protected:
    TinyMap() : t_(mapsOptions(art_)) {
        EXPECT_TRUE(art_.errors().empty());
        loaded_ = t_.loadSceneText(sceneWithMap("maps/tiny.tmj"));
    }
    host::Object& at(const char* path) {
        host::Object* o = t_.path(path);
        EXPECT_NE(o, nullptr) << path;
        static host::Object* none = nullptr;
        return o ? *o : *none;
    }

    MapTestArt art_;
    TestApp t_;
    bool loaded_ = false;
};

std::vector<std::pair<Vec2, Vec2>> boxesOf(const host::Object& o) {
    std::vector<std::pair<Vec2, Vec2>> out;
    for (auto* s : o.getAll<host::BoxShape>()) out.push_back({s->bounds().min, s->bounds().max});
    std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
        return a.first.x != b.first.x ? a.first.x < b.first.x : a.first.y < b.first.y;
    });
    return out;
}

void expectNear(Vec3 got, Vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

}  // namespace

TEST_F(TinyMap, ItsLayersBecomeObjectsUnderTheMapAtItsOrigin) {
    ASSERT_TRUE(loaded_) << testing_support::errorText(t_);
    expectNear(at("Map").transform().position(), {-3, -1, 0}, "map");
    for (const char* p : {"Map/Back", "Map/Ground", "Map/Things", "Map/Deco", "Map/Deco/Vines"}) EXPECT_TRUE(t_.path(p)) << p;
    // A group's offset moves what is in it: 2 px right and 2 px up is one unit each way.
    expectNear(at("Map/Deco/Vines").transform().position(), {-2, 0, 0}, "vines");
}

TEST_F(TinyMap, SolidTilesBecomeTheFewestBoxesOnAnObstacle) {
    ASSERT_TRUE(loaded_) << testing_support::errorText(t_);
    host::Object& ground = at("Map/Ground");
    EXPECT_EQ(ground.tag(), "Obstacle");
    EXPECT_EQ(ground.layer(), 0);
    auto boxes = boxesOf(ground);
    ASSERT_EQ(boxes.size(), 3u);
    // The post, the floor up to the ledge, the ledge down to the ground.
    std::vector<std::pair<Vec2, Vec2>> want = {{{-3, -1}, {-2, 1}}, {{-2, -1}, {1, 0}}, {{1, -1}, {3, 2}}};
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(boxes[i].first.x, want[i].first.x, 1e-4) << i;
        EXPECT_NEAR(boxes[i].first.y, want[i].first.y, 1e-4) << i;
        EXPECT_NEAR(boxes[i].second.x, want[i].second.x, 1e-4) << i;
        EXPECT_NEAR(boxes[i].second.y, want[i].second.y, 1e-4) << i;
    }
    // Layers that are not solid collide with nothing.
    EXPECT_TRUE(at("Map/Back").getAll<host::BoxShape>().empty());
}

TEST_F(TinyMap, TheSolidLayerIsLevelGeometryForBodiesAndRoutes) {
    ASSERT_TRUE(loaded_) << testing_support::errorText(t_);
    host::Object& crate = t_.app().createObject("Crate");
    crate.transform().setPosition({-1, 3, 0});
    crate.add<host::Body>().setFixedRotation(true);
    crate.add<host::BoxShape>().setSize({0.5f, 0.5f});
    t_.stepSeconds(2);
    // On the floor, whose top is at y = 0 (a box rests a skin's width above).
    EXPECT_NEAR(crate.transform().position().y, 0.25f, 0.03f);
    EXPECT_NEAR(crate.transform().position().x, -1, 1e-3);

    int obstacles = 0;
    t_.app().service<host::ObstacleSource>()->forEachObstacle([&](Vec2, Vec2) { ++obstacles; });
    EXPECT_EQ(obstacles, 3);
}

TEST_F(TinyMap, TileLayersKeepTheirTilesFlipsLookAndOrder) {
    ASSERT_TRUE(loaded_) << testing_support::errorText(t_);
    auto* ground = at("Map/Ground").get<host::TileLayerRenderer>();
    auto* back = at("Map/Back").get<host::TileLayerRenderer>();
    auto* vines = at("Map/Deco/Vines").get<host::TileLayerRenderer>();
    ASSERT_TRUE(ground && back && vines);
    EXPECT_EQ(ground->columns(), 6);
    EXPECT_EQ(ground->rows(), 4);
    EXPECT_FLOAT_EQ(ground->cellSize().x, 1);
    using Cell = host::TileLayerRenderer::Cell;
    EXPECT_EQ(ground->cell(0, 0), Cell{});
    EXPECT_EQ(ground->cell(0, 2), (Cell{3, 0}));
    EXPECT_EQ(ground->cell(4, 1), (Cell{4, 0}));
    EXPECT_EQ(ground->cell(5, 2),
              (Cell{1, host::TileLayerRenderer::kFlipX | host::TileLayerRenderer::kFlipDiagonal}));
    // Tile 1 is cut from the grid's first place, past the margin.
    const auto& quad = ground->tiles()[0];
    EXPECT_EQ(ground->images()[quad.image], "art/maptest.png");
    EXPECT_EQ(quad.region, (host::PixelRect{1, 1, 2, 2}));
    EXPECT_EQ(ground->tiles()[3].region, (host::PixelRect{5, 5, 2, 2}));

    EXPECT_EQ(back->sortingLayer().name, "Background");
    EXPECT_FLOAT_EQ(back->color().a, 0.5f);
    EXPECT_EQ(ground->sortingLayer().name, "Default");
    // Behind the sprites at order 0, in the map's order.
    EXPECT_EQ(back->orderInLayer(), -3);
    EXPECT_EQ(ground->orderInLayer(), -2);
    EXPECT_EQ(vines->orderInLayer(), -1);
    EXPECT_FALSE(vines->enabled());
    EXPECT_TRUE(ground->enabled());
}

TEST_F(TinyMap, NamedPointsAndRectanglesBecomeSpawnPointsAndAreas) {
    ASSERT_TRUE(loaded_) << testing_support::errorText(t_);
    host::Object& start = at("Map/Things/PlayerStart");
    expectNear(start.transform().position(), {-1.5f, 0.5f, 0}, "spawn point");
    EXPECT_EQ(start.tag(), "Respawn");
    EXPECT_EQ(t_.app().findWithTag("Respawn"), &start);

    host::Object& zone = at("Map/Things/DropZone");
    expectNear(zone.transform().position(), {-1, 2.5f, 0}, "area centre");
    auto* area = zone.get<host::Area>();
    ASSERT_TRUE(area);
    EXPECT_FLOAT_EQ(area->size().x, 2);
    EXPECT_FLOAT_EQ(area->size().y, 1);
    EXPECT_TRUE(area->contains({-1.9f, 2.1f}));
    EXPECT_FALSE(area->contains({-1, 3.1f}));
    // The notes (an unnamed point, a polyline) make nothing.
    EXPECT_EQ(at("Map/Things").children().size(), 2u);
}

TEST_F(TinyMap, ObjectsWithAClassAreMadeFromTheirTemplateWithTheirProperties) {
    ASSERT_TRUE(loaded_) << testing_support::errorText(t_);
    // The tile object stands at its bottom-left corner and keeps the template's name.
    host::Object* probe = t_.app().find("Probe");
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->parent(), nullptr);
    expectNear(probe->transform().position(), {-1, 0, 0}, "tile object");
    auto* kinds = probe->get<testing_support::AllKinds>();
    ASSERT_TRUE(kinds);
    EXPECT_EQ(kinds->Count, 7);
    EXPECT_TRUE(kinds->Flag);
    EXPECT_FLOAT_EQ(kinds->Speed, 2.5f);
    EXPECT_EQ(kinds->Text, "hello");
    EXPECT_NEAR(kinds->Tint.r, 1, 1e-3);
    EXPECT_NEAR(kinds->Tint.g, 0, 1e-3);
    EXPECT_NEAR(kinds->Tint.a, 128 / 255.0, 1e-3);
    EXPECT_EQ(kinds->Target.get(), t_.path("Map/Things/PlayerStart"));

    // The rectangle stands at its centre and takes its own name.
    host::Object* boxed = t_.app().find("Boxed");
    ASSERT_TRUE(boxed);
    expectNear(boxed->transform().position(), {1, 1.5f, 0}, "rectangle");
    EXPECT_EQ(boxed->transform().rotation(), 0);
}

TEST_F(TinyMap, IsReadOnceAndCanBeEnteredAgain) {
    ASSERT_TRUE(loaded_) << testing_support::errorText(t_);
    std::size_t objects = t_.app().objectCount();
    std::vector<std::string> errors;
    const host::TiledMap* first = testing_support::mapsOf(t_).map("maps/tiny.tmj", errors);
    ASSERT_TRUE(t_.loadSceneText(sceneWithMap("maps/tiny.tmj"), "Again"));
    EXPECT_EQ(testing_support::mapsOf(t_).map("maps/tiny.tmj", errors), first);
    EXPECT_EQ(t_.app().objectCount(), objects);
    EXPECT_TRUE(errors.empty());
}

// Rectangles turn about their top-left corner in the editor (clockwise on screen); the
// object stands at the turned centre and the area turns with it.
TEST(MapObjects, TurnedRectanglesStandAtTheirTurnedCentre) {
    MapTestArt art;
    TestApp t(mapsOptions(art));
    struct Case {
        int degrees;
        Vec2 centre;  // world, map pixels = units, the map 4 units high
    };
    for (Case c : {Case{0, {2, 3}}, Case{90, {-1, 2}}, Case{180, {-2, 5}}, Case{-90, {1, 6}}}) {
        testing_support::mapsOf(t).putFile("maps/turned.tmj", R"({"width": 4, "height": 4, "tilewidth": 1,
          "tileheight": 1, "properties": [{"name": "pixelsPerUnit", "type": "int", "value": 1}],
          "layers": [{"type": "objectgroup", "name": "Zones", "objects": [
            {"id": 1, "name": "Zone", "x": 0, "y": 0, "width": 4, "height": 2, "rotation": )" +
                                                                std::to_string(c.degrees) + "}]}]}");
        ASSERT_TRUE(t.loadSceneText(sceneWithMap("maps/turned.tmj"), "Turned" + std::to_string(c.degrees)))
            << testing_support::errorText(t);
        host::Object* zone = t.path("Map/Zones/Zone");
        ASSERT_TRUE(zone);
        EXPECT_NEAR(zone->transform().position().x, c.centre.x, 1e-4) << c.degrees;
        EXPECT_NEAR(zone->transform().position().y, c.centre.y, 1e-4) << c.degrees;
        EXPECT_NEAR(zone->transform().rotation(), -static_cast<float>(c.degrees), 1e-3) << c.degrees;
        // The area's long side follows the turn.
        auto* area = zone->get<host::Area>();
        Vec2 along = host::rotateDegrees({1.9f, 0}, -static_cast<float>(c.degrees));
        EXPECT_TRUE(area->contains(c.centre + along)) << c.degrees;
        EXPECT_FALSE(area->contains(c.centre + host::rotateDegrees({0, 1.1f}, -static_cast<float>(c.degrees))))
            << c.degrees;
    }
}

TEST(MapObjects, SolidLayersGoOnThePhysicsLayerTheyName) {
    MapTestArt art;
    TestApp t(mapsOptions(art));
    struct Case {
        const char* property;
        int layer;
        const char* solidLayer = "Default";  // the setting maps.solidLayer
    };
    int i = 0;
    for (Case c : {Case{"", 0}, Case{R"(, {"name": "physicsLayer", "type": "string", "value": "Enemy"})", 13},
                   Case{R"(, {"name": "physicsLayer", "type": "int", "value": 4})", 4}, Case{"", 13, "Enemy"},
                   Case{R"(, {"name": "physicsLayer", "type": "int", "value": 4})", 4, "Enemy"}}) {
        t.app().settings().set("maps.solidLayer", host::DataValue::string(c.solidLayer));
        testing_support::mapsOf(t).putFile("maps/layered.tmj", std::string(R"({"width": 1, "height": 1,
          "tilewidth": 2, "tileheight": 2, "tilesets": [{"firstgid": 1, "source": "tiny.tsj"}],
          "layers": [{"type": "tilelayer", "name": "Walls", "width": 1, "height": 1, "data": [2],
            "properties": [{"name": "solid", "type": "bool", "value": true})") +
                                                                c.property + "]}]}");
        t.app().layers().setName(13, "Enemy");
        ASSERT_TRUE(t.loadSceneText(sceneWithMap("maps/layered.tmj"), "Layered" + std::to_string(i++)))
            << testing_support::errorText(t);
        EXPECT_EQ(t.path("Map/Walls")->layer(), c.layer) << c.property;
    }
}

TEST(MapObjects, AnOrderPropertyPlacesATileLayerAmongTheSprites) {
    MapTestArt art;
    TestApp t(mapsOptions(art));
    testing_support::mapsOf(t).putFile("maps/ordered.tmj", R"({"width": 1, "height": 1, "tilewidth": 2, "tileheight": 2,
      "tilesets": [{"firstgid": 1, "source": "tiny.tsj"}],
      "layers": [{"type": "tilelayer", "name": "Back", "width": 1, "height": 1, "data": [1]},
                 {"type": "tilelayer", "name": "Front", "width": 1, "height": 1, "data": [2],
                  "properties": [{"name": "order", "type": "int", "value": 5}]},
                 {"type": "tilelayer", "name": "Last", "width": 1, "height": 1, "data": [3]}]})");
    ASSERT_TRUE(t.loadSceneText(sceneWithMap("maps/ordered.tmj"))) << testing_support::errorText(t);
    EXPECT_EQ(t.component<host::TileLayerRenderer>("Map/Back")->orderInLayer(), -3);
    EXPECT_EQ(t.component<host::TileLayerRenderer>("Map/Front")->orderInLayer(), 5);
    EXPECT_EQ(t.component<host::TileLayerRenderer>("Map/Last")->orderInLayer(), -1);
}

TEST(MapCheck, TheDataCheckReportsABrokenMapOfAnyScene) {
    MapTestArt art;
    TestApp t(mapsOptions(art));
    testing_support::mapsOf(t).putFile("maps/bad.tmj", R"({"width": 1, "height": 1, "tilewidth": 2, "tileheight": 2,
      "tilesets": [{"firstgid": 1, "source": "tiny.tsj"}],
      "layers": [{"type": "tilelayer", "name": "Ground", "width": 1, "height": 1, "data": [999]}]})");
    host::dataCatalog(t.app()).putScene("Level", sceneWithMap("maps/bad.tmj"));
    host::dataCatalog(t.app()).putScene("Fine", sceneWithMap("maps/tiny.tmj"));
    host::dataCatalog(t.app()).setBuildOrder({"Level", "Fine"});
    auto errors = host::checkAllData(t.app());
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find("maps/bad.tmj: layer 'Ground': tile 999 has no tile set"), std::string::npos) << all;
    EXPECT_NE(all.find("scenes/Level.json"), std::string::npos) << all;
    EXPECT_EQ(all.find("tiny.tmj"), std::string::npos) << all;
    EXPECT_EQ(t.app().objectCount(), 0u);
}

// The ground's turned cell (column 5, row 2: world x 2..3, y 0..1) filling a 64 x 64 screen:
// the quad tile turned a quarter right, over the half see-through red backdrop.
TEST(MapDrawing, TheMapsTilesAreDrawnWhereItsCellsLieAndAsTheEditorTurnedThem) {
    MapTestArt art;
    TestApp t(mapsOptions(art, 64, 64));
    ASSERT_TRUE(t.loadSceneText(R"({"map": "maps/tiny.tmj", "objects": [
      {"name": "Camera", "position": [2.5, 0.5, -10], "components": [
        {"type": "Camera", "OrthographicSize": 0.5, "BackgroundColor": "#000000"}]}]})"))
        << testing_support::errorText(t);
    t.step();
    host::ScreenImage img = testing_support::screenOf(t);
    using testing_support::rgb;
    EXPECT_EQ(img.at(16, 16), rgb(0x0000ff));
    EXPECT_EQ(img.at(48, 16), rgb(0xff0000));
    EXPECT_EQ(img.at(16, 48), rgb(0xffffff));
    EXPECT_EQ(img.at(48, 48), rgb(0x00ff00));
}

// Tile data as uncompressed base64 (how Tiled saves it when told to), and a second tile set
// that is a collection of images next to the grid one: ids past the first set's four tiles
// are the collection's.
TEST(MapForms, Base64TileDataAndCollectionTileSetsAreRead) {
    MapTestArt art;
    TestApp t(mapsOptions(art));
    testing_support::mapsOf(t).putFile("maps/forms.tmj", R"({"width": 2, "height": 2, "tilewidth": 2, "tileheight": 2,
      "tilesets": [{"firstgid": 1, "source": "tiny.tsj"},
                   {"firstgid": 5, "name": "pictures", "tilewidth": 8, "tileheight": 8,
                    "tiles": [{"id": 0, "image": "../art/maptest.png", "imagewidth": 8, "imageheight": 8}]}],
      "layers": [{"type": "tilelayer", "name": "Packed", "width": 2, "height": 2,
                  "encoding": "base64", "compression": "", "data": "AQAAAAIAAIAAAAAABQAAAA=="}]})");
    ASSERT_TRUE(t.loadSceneText(sceneWithMap("maps/forms.tmj"))) << testing_support::errorText(t);
    auto* r = t.path("Map/Packed")->get<host::TileLayerRenderer>();
    ASSERT_TRUE(r);
    using Cell = host::TileLayerRenderer::Cell;
    EXPECT_EQ(r->cell(0, 0), (Cell{1, 0}));
    EXPECT_EQ(r->cell(1, 0), (Cell{2, host::TileLayerRenderer::kFlipX}));
    EXPECT_EQ(r->cell(0, 1), Cell{});
    EXPECT_EQ(r->cell(1, 1), (Cell{5, 0}));
    EXPECT_EQ(r->tiles()[4].region, (host::PixelRect{0, 0, 8, 8}));
    EXPECT_EQ(r->images()[r->tiles()[4].image], "art/maptest.png");
}

// The boxes of a solid layer belong to one object, so a feet sensor sliding from one box to
// the next stays on "the ground": one enter, no exit at the seam.
TEST(MapPhysics, ASensorCrossingTheSeamOfTwoBoxesStaysOnTheGround) {
    MapTestArt art;
    TestApp::Options o = mapsOptions(art);
    o.registerClasses = [](host::ClassRegistry& r) {
        testing_support::registerTestClasses(r);
        testing_support::registerPhysicsTestClasses(r);
    };
    TestApp t(o);
    testing_support::mapsOf(t).putFile("maps/seam.tmj", R"({"width": 4, "height": 2, "tilewidth": 2, "tileheight": 2,
      "properties": [{"name": "pixelsPerUnit", "type": "int", "value": 2}],
      "tilesets": [{"firstgid": 1, "source": "tiny.tsj"}],
      "layers": [{"type": "tilelayer", "name": "Walls", "width": 4, "height": 2, "data": [2, 0, 0, 0, 2, 2, 2, 2],
                  "properties": [{"name": "solid", "type": "bool", "value": true}]}]})");
    ASSERT_TRUE(t.loadSceneText(R"({"map": "maps/seam.tmj", "objects": [
      {"name": "Feet", "position": [0.5, 0.95], "components": [
        {"type": "Body", "GravityScale": 0, "FixedRotation": true},
        {"type": "BoxShape", "Size": [0.5, 0.2], "Trigger": true},
        {"type": "Walker", "Velocity": [1, 0]},
        {"type": "ContactLog", "Name": "feet", "LogStay": false}]}]})"))
        << testing_support::errorText(t);
    ASSERT_EQ(t.path("Map/Walls")->getAll<host::BoxShape>().size(), 2u);
    t.stepSeconds(2.5f);
    EXPECT_GT(t.path("Feet")->transform().position().x, 2.5f);
    EXPECT_EQ(t.log().count("feet enter Walls"), 1u);
    EXPECT_EQ(t.log().count("feet exit Walls"), 0u);
}
