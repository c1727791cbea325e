// The cost of the frame loop and of the lookups behaviours make every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "host/core/App.h"
#include "host/core/Behaviour.h"
#include "host/data/SceneData.h"

namespace {

struct Tick : host::Behaviour {
    int n = 0;
    void update() override { ++n; }
};

host::AppOptions bareOptions() {
    host::AppOptions o;
    o.assetRoots = {POCKET_TEST_ASSETS};
    o.registerClasses = [](host::ClassRegistry& r) { r.add<Tick>("Tick"); };
    return o;
}

// One frame with 10,000 objects that each carry one trivial behaviour: the per-frame
// cost divided by the object count is the cost of one hook call.
void BM_FrameWithTrivialBehaviours(benchmark::State& state) {
    host::App app(bareOptions());
    host::installData(app);
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) app.createObject("o").add<Tick>();
    app.runFrame(1.0f / 60);
    for (auto _ : state) app.runFrame(1.0f / 60);
    // Seconds per hook call (shown with the benchmark's time unit prefix).
    state.counters["per_hook"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithTrivialBehaviours)->Arg(10000)->Unit(benchmark::kMicrosecond);

// Finding the first and all objects with a tag among 1,000 tagged objects (and 1,000 others).
void BM_FindWithTag(benchmark::State& state) {
    host::App app(bareOptions());
    host::installData(app);
    for (int i = 0; i < 1000; ++i) app.createObject("e").setTag("Enemy");
    for (int i = 0; i < 1000; ++i) app.createObject("x").setTag("Other");
    for (auto _ : state) benchmark::DoNotOptimize(app.findWithTag("Enemy"));
}
BENCHMARK(BM_FindWithTag);

void BM_FindAllWithTag(benchmark::State& state) {
    host::App app(bareOptions());
    host::installData(app);
    for (int i = 0; i < 1000; ++i) app.createObject("e").setTag("Enemy");
    for (int i = 0; i < 1000; ++i) app.createObject("x").setTag("Other");
    for (auto _ : state) benchmark::DoNotOptimize(app.findAllWithTag("Enemy"));
}
BENCHMARK(BM_FindAllWithTag)->Unit(benchmark::kMicrosecond);

// Loading a scene of 500 objects from JSON text, replacing the previous one.
void BM_LoadScene500(benchmark::State& state) {
    std::string json = R"({"objects": [)";
    for (int i = 0; i < 500; ++i) {
        if (i) json += ",";
        json += R"({"name": "O)" + std::to_string(i) + R"(", "tag": "Enemy", "position": [)" + std::to_string(i) +
                R"(, 1], "components": [{"type": "Tick"}], "children": [{"name": "C"}]})";
    }
    json += "]}";
    host::App app(bareOptions());
    host::installData(app);
    host::dataCatalog(app).putScene("Big", json);
    for (auto _ : state) {
        if (!app.loadSceneNow("Big")) state.SkipWithError("load failed");
    }
}
BENCHMARK(BM_LoadScene500)->Unit(benchmark::kMillisecond);

}  // namespace
