// The cost of the interface on a frame: the demo screen (two panels, twelve rows of a
// leaderboard, buttons, a slider, a text field, the stick) drawn headless at 1280 x 720
// with the software renderer, beside the same frame with its canvases hidden; a counter
// whose text changes every frame (a new text texture each time); and laying out a
// paragraph on its own.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "game/GameClasses.h"
#include "host/core/App.h"
#include "host/data/SceneData.h"
#include "host/draw/DrawSetup.h"
#include "host/input/InputSetup.h"
#include "host/physics/Physics.h"
#include "host/platform/HostSetup.h"
#include "host/ui/Canvas.h"
#include "host/ui/RichText.h"
#include "host/ui/Text.h"
#include "host/ui/Ui.h"

namespace {

std::unique_ptr<host::App> demoApp() {
    host::AppOptions o;
    o.assetRoots = {POCKET_TEST_ASSETS, POCKET_GENERATED_ASSETS};
    o.registerClasses = [](host::ClassRegistry& r) {
        host::registerHostClasses(r);
        game::registerGameClasses(r);
    };
    auto app = std::make_unique<host::App>(o);
    host::installData(*app);
    host::installPhysics(*app);
    host::DrawOptions d;
    d.width = 1280;
    d.height = 720;
    host::installDrawing(*app, d);
    host::installUi(*app);
    host::installInput(*app, nullptr);
    if (!app->loadSceneNow("UiDemo")) return nullptr;
    app->runFrame(1.0f / 60);
    return app;
}

void run(benchmark::State& state, bool hidden, bool counting) {
    auto app = demoApp();
    if (!app) {
        state.SkipWithError("the demo scene did not load");
        return;
    }
    if (hidden)
        for (const char* name : {"Menu", "Hud", "Banner"}) app->findPath(name)->get<host::Canvas>()->setSortingOrder(-60);
    auto* counter = app->findPath("Menu/Panel/Counter")->get<host::Text>();
    int n = 0;
    for (auto _ : state) {
        if (counting) counter->setText("Pressed <color=#f2c25c>" + std::to_string(++n) + "</color>");
        app->runFrame(1.0f / 60);
    }
}

void BM_UiDemoFrame(benchmark::State& s) { run(s, false, false); }
void BM_UiDemoFrameCanvasesHidden(benchmark::State& s) { run(s, true, false); }
void BM_UiDemoFrameCounterChanging(benchmark::State& s) { run(s, false, true); }

struct Measure : host::TextMeasure {
    float width(int px, bool, std::string_view t) override { return static_cast<float>(t.size()) * px / 2; }
    float lineHeight(int px, bool) override { return static_cast<float>(px); }
    float ascent(int px, bool) override { return px * 0.75f; }
};

void BM_LayoutParagraph(benchmark::State& state) {
    std::string text;
    for (int i = 0; i < 20; ++i) text += "The <b>ronin</b> runs <color=#f2c25c>far</color> and fast. ";
    Measure m;
    host::TextBox box;
    box.width = 600;
    box.scale = 4;
    for (auto _ : state) {
        auto block = host::layoutText(host::parseRichText(text), box, m);
        benchmark::DoNotOptimize(block);
    }
}

}  // namespace

BENCHMARK(BM_UiDemoFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiDemoFrameCanvasesHidden)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UiDemoFrameCounterChanging)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LayoutParagraph)->Unit(benchmark::kMicrosecond);
