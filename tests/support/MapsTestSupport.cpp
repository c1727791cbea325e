/*
 * Sets up apps for map tests and checks loaded maps against the art and the scene they should
 * match. The options install physics, drawing when asked for, and then the map service; the checks
 * use the services of such an app. Each check gathers its findings as texts and carries on where
 * it can, so one run shows several problems.
 */
#include "support/MapsTestSupport.h"

#include <cmath>
#include <fstream>

#include "host/data/SceneData.h"
#include "host/draw/Picture.h"
#include "host/draw/TileLayerRenderer.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/draw/DrawSetup.h"
#include "host/physics/Physics.h"
#include "support/TestBehaviours.h"

namespace testing_support {

const char* const kMapTestArt = R"(palette
. none
r #ff0000
g #00ff00
b #0000ff
w #ffffff

frame quad
rg
bw

frame red
rr
rr

frame green
gg
gg

frame blue
bb
bb
)";

MapTestArt::MapTestArt() : ArtFolder({std::pair<std::string, std::string>("maptest", kMapTestArt)}) {}

TestApp::Options mapsOptions(const MapTestArt& art, int drawWidth, int drawHeight) {
    TestApp::Options o;
    // The game's own config: its sorting layers and physics layers.
    o.gameAssets = true;
    o.extraAssetRoots = {art.root(), POCKET_TEST_FIXTURES};
    o.registerClasses = registerTestClasses;
    // The sizes are captured by value because setup runs after this function has returned.
    o.setup = [drawWidth, drawHeight](host::App& app) {
        host::dataCatalog(app).putTemplate("probe", R"({"name": "Probe", "components": [{"type": "AllKinds"}]})");
        host::installPhysics(app);
        if (drawWidth > 0) {
            host::DrawOptions d;
            d.width = drawWidth;
            d.height = drawHeight;
            host::installDrawing(app, d);
        }
        host::installMaps(app);
    };
    return o;
}

host::Maps& mapsOf(TestApp& t) { return *t.app().service<host::Maps>(); }

// The name goes into the JSON as it stands, so it must hold no quotes or backslashes.
std::string sceneWithMap(const std::string& map) { return R"({"map": ")" + map + R"(", "objects": []})"; }

std::vector<std::string> sheetFrames(const std::string& sheet) {
    std::vector<std::string> names;
    std::ifstream in(std::string(POCKET_TEST_ASSETS) + "/art/" + sheet + ".txt");
    std::string line;
    // The name runs from position 6, just after "frame ", to the next space: "frame quad" gives
    // "quad". With no further space the length is huge and substr stops at the end of the line. A
    // file that does not open gives an empty list.
    while (std::getline(in, line))
        if (line.rfind("frame ", 0) == 0) names.push_back(line.substr(6, line.find(' ', 6) - 6));
    return names;
}

std::vector<std::string> sceneryLayerProblems(TestApp& t, const std::vector<SceneryLayer>& layers) {
    std::vector<std::string> problems;
    auto problem = [&](const SceneryLayer& l, const char* what) {
        std::string text = l.path;
        text += ": ";
        text += what;
        problems.push_back(text);
    };
    for (const SceneryLayer& l : layers) {
        host::Object* o = t.path(l.path);
        if (!o) {
            problem(l, "missing");
            continue;
        }
        auto* r = o->get<host::TileLayerRenderer>();
        // A missing renderer does not end the checks for this layer as a missing object does, so
        // one layer can add up to three texts.
        if (!r) problem(l, "no tile layer renderer");
        else if (r->sortingLayer().name != l.sortingLayer) problem(l, "in another sorting layer");
        if (!o->getAll<host::BoxShape>().empty()) problem(l, "collides");
        if (o->tag() == "Obstacle") problem(l, "tagged Obstacle");
    }
    return problems;
}

std::vector<std::string> tileSetCutProblems(TestApp& t, const std::string& mapFile, const std::string& sheet,
                                            const std::vector<std::string>& frames) {
    std::vector<std::string> problems;
    std::vector<std::string> errors;
    const host::TiledMap* map = t.app().service<host::Maps>()->map(mapFile, errors);
    if (!map) {
        problems.push_back(mapFile + (errors.empty() ? std::string(": does not load") : ": " + errors.front()));
        return problems;
    }
    if (map->tileSets.empty()) {
        problems.push_back(mapFile + ": no tile set");
        return problems;
    }
    const auto& tiles = map->tileSets[0].tiles;
    // Spare tiles at the end are accepted, but too few end the check here, because the loop below
    // reads tiles[i] for every frame.
    if (tiles.size() < frames.size()) {
        std::string p = mapFile;
        p += ": the tile set has ";
        p += std::to_string(tiles.size());
        p += " tiles for ";
        p += std::to_string(frames.size());
        p += " frames";
        problems.push_back(p);
        return problems;
    }
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::string name = sheet;
        name += "/";
        name += frames[i];
        std::string err;
        host::Picture p = host::findPicture(t.app(), name, err);
        if (!p) {
            problems.push_back(err);
            continue;
        }
        const host::PixelRect frame{p.data()->x, p.data()->y, p.data()->width, p.data()->height};
        // Tile and frame are paired by position, so the right pictures in another order are
        // reported too. Both the image and the exact rectangle must match.
        if (tiles[i].image != p.data()->image || !(tiles[i].region == frame)) {
            std::string text = "tile ";
            text += std::to_string(i);
            text += " is not ";
            text += name;
            problems.push_back(text);
        }
    }
    return problems;
}

std::vector<host::Object*> throwBodiesFrom(TestApp& t, const std::vector<host::Vec2>& from) {
    std::vector<host::Object*> thrown;
    // Counts on across all points, so the names stay unique: the second point's bodies start at
    // "Thrown8".
    int n = 0;
    for (host::Vec2 p : from)
        for (int k = 0; k < 8; ++k) {
            // Steps of an eighth of a turn (pi / 4), shifted by 0.3 radians, about 17 degrees, so
            // no body flies exactly along an axis or a diagonal. For k = 0 the velocity is about
            // (38.2, 11.8), which has length 40.
            const float angle = static_cast<float>(k) * 0.785398f + 0.3f;
            std::string name = "Thrown";
            name += std::to_string(n++);
            host::Object& o = t.app().createObject(name);
            o.transform().setPosition({p.x, p.y, 0});
            auto& body = o.add<host::Body>();
            body.setMass(1);
            body.setBullet(true);
            o.add<host::BoxShape>().setSize({0.3f, 0.3f});
            body.setVelocity({std::cos(angle) * 40, std::sin(angle) * 40});
            thrown.push_back(&o);
        }
    return thrown;
}

}  // namespace testing_support
