#include "support/MapsTestSupport.h"

#include "host/data/SceneData.h"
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

std::string sceneWithMap(const std::string& map) { return R"({"map": ")" + map + R"(", "objects": []})"; }

}  // namespace testing_support
