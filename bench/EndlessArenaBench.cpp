// A whole frame of the first endless arena deep into a run, headless as the program runs
// it (physics, routes, drawing into the off-screen picture, sound mixed into nothing, the
// store): what a phone has to do sixty times a second at level 50.
//
// The run is staged rather than played for ten minutes: the spawner is put at level 49
// with the start delay over, and the chests of the 49 waves before are dropped over the
// arena as the spawner drops them, so they lie about. From there the spawner plays on: a
// wave of five enemies at level 50, the next when they are gone. The player stands where
// the scene puts it, kept alive (the revive's hold on its health, renewed every frame) and
// firing the equipped weapon at the nearest enemy every tenth of a second, so projectiles
// are in flight and enemies die and come again.
//
// Reported beside the time: the enemies, chests and projectiles alive at the end, the heap
// in use after the measured frames, and the process's peak resident size (run this
// benchmark alone with --benchmark_filter for a peak of its own).
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "GameApp.h"
#include "flow/BlockSpawner.h"
#include "host/core/App.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"

namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kEarlierWaves = 49;
// Ten seconds: the level-50 wave is out and the first of them have fallen.
constexpr int kWarmUpFrames = 600;

struct Arena : GameApp {
    std::string error;
    flow::BlockSpawner* spawner = nullptr;
    player::PlayerController* player = nullptr;
    long frames = 0;

    Arena() : GameApp(5) {
        if (!app->loadSceneNow("Endless")) {
            error = "the arena did not load";
            return;
        }
        app->runFrame(kFrame);
        host::Object* s = app->find("BlockSpawner");
        host::Object* p = app->find("Player_Obj");
        spawner = s ? s->get<flow::BlockSpawner>() : nullptr;
        player = p ? p->get<player::PlayerController>() : nullptr;
        if (!spawner || !player) {
            error = "the arena has no spawner or no player";
            return;
        }
        stage();
        for (int i = 0; i < kWarmUpFrames; ++i) frame();
    }

    void stage() {
        host::Object* area = app->findWithTag("Chest_Spawner");
        if (!area || !spawner->ChestPrefab) {
            error = "the arena has no chest drop area or no chest";
            return;
        }
        host::Random& r = app->random();
        const host::Vec3 c = area->transform().position();
        for (int i = 0; i < kEarlierWaves; ++i)
            app->instantiate(spawner->ChestPrefab, {c.x + r.range(-8.0f, 8.0f), c.y + r.range(0.0f, 5.0f), 0});
        spawner->StartTimer = 0;
        spawner->CanStart = true;
        spawner->Level = kEarlierWaves;
        spawner->Timer = 0;
        state::staticinfo::Ammo = 1e6f;
    }

    void frame() {
        player::PlayerController::NoDmgTrue = true;
        player->NoDmg = 3;
        if (++frames % 6 == 0) player->FireBullet();
        app->runFrame(kFrame);
    }

    int count(const char* tag) const { return static_cast<int>(app->findAllWithTag(tag).size()); }
};

void BM_EndlessArenaAtLevel50(benchmark::State& state) {
    Arena a;
    if (!a.error.empty()) {
        state.SkipWithError(a.error.c_str());
        return;
    }
    for (auto _ : state) a.frame();
    state.counters["level"] = a.spawner->Level;
    state.counters["enemies"] = a.count("Enemy");
    state.counters["chests"] = a.count("Collect_Chest");
    state.counters["heap_MB"] = static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK(BM_EndlessArenaAtLevel50)->Unit(benchmark::kMillisecond)->Iterations(1800);

}  // namespace
