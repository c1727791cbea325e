// A steady frame of a level, headless as the program runs it: the testing room and the
// first endless arena before its first wave, at 1280 x 720 and at the art's own 320 x 180.
// Beside the time each case reports `allocs_per_frame`, the heap allocations (calls of
// operator new) a measured frame makes: a frame in which nothing is made or removed should
// make none, so a phone's frame never waits on the allocator.
//
// The count comes from a counting global operator new that lives in this program only.
// To see where the allocations come from, run with POCKET_ALLOC_TRACE=N: the first N
// allocations of the measured frames of each case print their call stacks to standard
// error (`addr2line -e pocket-bench` or a debug build turns them into lines).
#include <benchmark/benchmark.h>
#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "GameApp.h"
#include "flow/BlockSpawner.h"
#include "host/core/App.h"
#include "host/core/DataValue.h"
#include "host/core/Settings.h"

namespace {

std::atomic<long> allocations{0};
std::atomic<bool> tracing{false};
std::atomic<long> tracesLeft{0};
thread_local bool inTrace = false;

void noteAllocation() {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (!tracing.load(std::memory_order_relaxed) || inTrace) return;
    if (tracesLeft.fetch_sub(1, std::memory_order_relaxed) <= 0) return;
    inTrace = true;
    void* frames[24];
    int n = backtrace(frames, 24);
    static const char line[] = "-- allocation\n";
    if (write(2, line, sizeof line - 1) < 0) {}
    backtrace_symbols_fd(frames, n, 2);
    inTrace = false;
}

void* allocate(std::size_t size) {
    noteAllocation();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    noteAllocation();
    std::size_t a = static_cast<std::size_t>(align);
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    noteAllocation();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    noteAllocation();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return allocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr float kFrame = 1.0f / 60;
// Five seconds: every text has been laid out, every picture loaded, the first routines run.
constexpr int kWarmUpFrames = 300;

struct Level : GameApp {
    std::string error;

    Level(const char* scene, int width, int height)
        : GameApp(1, [&](host::Settings& s) {
              s.set("draw.headlessWidth", host::DataValue::number(width, true));
              s.set("draw.headlessHeight", host::DataValue::number(height, true));
          }) {
        if (!app->loadSceneNow(scene)) {
            error = std::string("the scene ") + scene + " did not load";
            return;
        }
        // The arena's waves start after their delay; held back, its frames stay steady
        // (a wave makes its enemies and chest, which is allocation by nature).
        if (host::Object* s = app->find("BlockSpawner"))
            if (auto* spawner = s->get<flow::BlockSpawner>()) spawner->StartTimer = 1e9f;
        for (int i = 0; i < kWarmUpFrames; ++i) app->runFrame(kFrame);
    }
};

void steadyFrames(benchmark::State& state, const char* scene, int width, int height) {
    Level level(scene, width, height);
    if (!level.error.empty()) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    const char* trace = std::getenv("POCKET_ALLOC_TRACE");
    tracesLeft = trace ? std::atol(trace) : 0;
    long frames = 0;
    long counted = 0;
    for (auto _ : state) {
        tracing = trace != nullptr;
        long before = allocations.load(std::memory_order_relaxed);
        level.app->runFrame(kFrame);
        counted += allocations.load(std::memory_order_relaxed) - before;
        tracing = false;
        ++frames;
    }
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(counted) / static_cast<double>(frames) : 0;
}

void BM_SteadyFrameTesting1280(benchmark::State& state) { steadyFrames(state, "Testing", 1280, 720); }
void BM_SteadyFrameTesting320(benchmark::State& state) { steadyFrames(state, "Testing", 320, 180); }
void BM_SteadyFrameEndless1280(benchmark::State& state) { steadyFrames(state, "Endless", 1280, 720); }
void BM_SteadyFrameEndless320(benchmark::State& state) { steadyFrames(state, "Endless", 320, 180); }

BENCHMARK(BM_SteadyFrameTesting1280)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_SteadyFrameTesting320)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_SteadyFrameEndless1280)->Unit(benchmark::kMillisecond)->Iterations(600);
BENCHMARK(BM_SteadyFrameEndless320)->Unit(benchmark::kMillisecond)->Iterations(600);

}  // namespace
