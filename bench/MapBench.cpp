// Tiled levels: drawing a 200 x 60 tile map of three layers on a 1920 x 1080 screen with the
// software renderer (headless runs, screenshots) and OpenGL (a window), with the camera at
// the game's scale panning across it and zoomed out to the whole map; and reading and
// building that map when a scene loads.
//
// The GL cases need a display (see BenchScreen.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

#include "BenchScreen.h"
#include "host/core/App.h"
#include "host/data/SceneData.h"
#include "host/draw/Camera.h"
#include "host/draw/DrawSetup.h"
#include "host/maps/Maps.h"
#include "host/physics/Physics.h"
#include "host/platform/HostSetup.h"
#include "host/window/Window.h"

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kColumns = 200, kRows = 60;

// A platform level: a full stone backdrop, a ground layer (floor, walls and platforms,
// about a third of the cells) and sparse planks in front, some flipped.
std::string benchMap() {
    std::string backdrop, ground, front;
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c) {
            bool floor = r >= kRows - 6, wall = c < 2 || c >= kColumns - 2;
            bool platform = (r % 9 == 4) && ((c / 7) % 3 != 0);
            bool pillar = (c % 23 == 11) && r > 20;
            std::uint32_t g = floor ? (r == kRows - 6 ? 1 : 2) : (wall || pillar) ? 3 : platform ? 4 : 0;
            std::uint32_t f = ((r * 7 + c * 13) % 17 == 0) ? (4u | ((c % 2) ? 0x80000000u : 0)) : 0;
            std::string sep = (r == 0 && c == 0) ? "" : ",";
            backdrop += sep + std::to_string(3u | ((r + c) % 2 ? 0x80000000u : 0));
            ground += sep + std::to_string(g);
            front += sep + std::to_string(f);
        }
    }
    auto layer = [](const std::string& name, const std::string& data, const std::string& props) {
        return R"({"type": "tilelayer", "name": ")" + name + R"(", "width": 200, "height": 60, "data": [)" + data +
               R"(], "properties": [)" + props + "]}";
    };
    return R"({"type": "map", "orientation": "orthogonal", "width": 200, "height": 60, "tilewidth": 16,
      "tileheight": 16, "tilesets": [{"firstgid": 1, "source": "tiles.tsj"}], "layers": [)" +
           layer("Backdrop", backdrop, R"({"name": "sortingLayer", "type": "string", "value": "Background"})") + "," +
           layer("Ground", ground, R"({"name": "solid", "type": "bool", "value": true})") + "," +
           layer("Front", front, R"({"name": "sortingLayer", "type": "string", "value": "Foreground"})") + "]}";
}

struct Level {
    std::unique_ptr<host::Window> window;
    std::unique_ptr<host::App> app;
    host::Draw* draw = nullptr;
    host::Camera* camera = nullptr;
};

bool makeLevel(Level& l, bool gl, std::string& error) {
    host::AppOptions o;
    o.assetRoots = {POCKET_TEST_ASSETS, POCKET_GENERATED_ASSETS};
    o.registerClasses = host::registerHostClasses;
    l.app = std::make_unique<host::App>(o);
    host::installData(*l.app);
    host::installPhysics(*l.app);
    if (!bench::openBenchScreen(*l.app, gl, kWidth, kHeight, l.window, l.draw, error)) return false;
    host::installMaps(*l.app).putFile("maps/bench.tmj", benchMap());
    if (!l.app->loadSceneFromText(R"({"map": "maps/bench.tmj", "objects": [{"name": "Camera", "position": [0, 0, -10],
        "components": [{"type": "Camera", "OrthographicSize": 2.8125}]}]})",
                                  "Bench")) {
        error = "the bench map did not load";
        return false;
    }
    l.camera = l.app->findPath("Camera")->get<host::Camera>();
    return true;
}

void drawMap(benchmark::State& state, bool gl, bool wholeMap) {
    Level l;
    std::string error;
    if (!makeLevel(l, gl, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The map spans 100 x 30 units from the origin.
    if (wholeMap) {
        l.camera->setOrthographicSize(15.5f);
        l.camera->object().transform().setPosition({50, 15, -10});
    }
    host::ScreenImage img;
    float x = 5;
    double tiles = 0;
    for (auto _ : state) {
        if (!wholeMap) {
            x = x > 95 ? 5 : x + 0.37f;
            l.camera->object().transform().setPosition({x, 9 + 6 * std::sin(x * 0.1f), -10});
        }
        l.app->runFrame(1.0f / 60);
        if (gl) l.draw->readScreen(img, error);
        tiles += static_cast<double>(l.draw->tilesDrawn());
    }
    state.counters["tiles/frame"] = tiles / static_cast<double>(state.iterations());
    state.SetLabel(l.draw->rendererName());
}

void BM_Map200x60Software(benchmark::State& state) { drawMap(state, false, false); }
void BM_Map200x60OpenGL(benchmark::State& state) { drawMap(state, true, false); }
void BM_Map200x60WholeSoftware(benchmark::State& state) { drawMap(state, false, true); }
void BM_Map200x60WholeOpenGL(benchmark::State& state) { drawMap(state, true, true); }

// Reading the map's JSON, cutting its tile sets and building its objects (tile layers and
// the merged boxes of the solid one), as loading a scene that names it does.
void BM_Map200x60Load(benchmark::State& state) {
    host::AppOptions o;
    o.assetRoots = {POCKET_TEST_ASSETS, POCKET_GENERATED_ASSETS};
    host::App app(o);
    host::installData(app);
    host::installPhysics(app);
    host::Maps& maps = host::installMaps(app);
    const std::string text = benchMap();
    int scene = 0;
    for (auto _ : state) {
        maps.putFile("maps/bench.tmj", text);
        if (!app.loadSceneFromText(R"({"map": "maps/bench.tmj", "objects": []})", "Load" + std::to_string(scene++))) {
            state.SkipWithError("the bench map did not load");
            return;
        }
    }
}

BENCHMARK(BM_Map200x60Software)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map200x60OpenGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map200x60WholeSoftware)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map200x60WholeOpenGL)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Map200x60Load)->Unit(benchmark::kMillisecond);

}  // namespace
