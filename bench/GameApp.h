#pragma once
// The game as the program runs it headless, for benchmarks of whole scenes: the game's
// classes and data (the sources and the built art and sound), every service, and a data
// folder of its own made fresh and removed afterwards. `configure` sets installation
// settings before the services read them (a screen size, a leaderboard's address).
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "game/GameClasses.h"
#include "host/core/App.h"
#include "host/core/ClassRegistry.h"
#include "host/core/Settings.h"
#include "host/data/SceneData.h"
#include "host/platform/HostSetup.h"
#include "host/platform/RunConfig.h"

struct GameApp {
    std::unique_ptr<host::App> app;
    std::string dataDir;

    explicit GameApp(std::uint64_t seed, const std::function<void(host::Settings&)>& configure = {}) {
        char pattern[] = "/tmp/pocket-bench-XXXXXX";
        if (char* d = mkdtemp(pattern)) dataDir = d;
        host::AppOptions o;
        o.assetRoots = {POCKET_TEST_ASSETS, POCKET_GENERATED_ASSETS};
        o.dataDir = dataDir;
        o.seed = seed;
        o.registerClasses = [](host::ClassRegistry& r) {
            host::registerHostClasses(r);
            game::registerGameClasses(r);
        };
        app = std::make_unique<host::App>(o);
        host::installData(*app);
        if (configure) configure(app->settings());
        host::RunConfig config;
        config.headless = true;
        host::installServices(*app, config, nullptr);
    }

    ~GameApp() {
        app.reset();
        std::error_code ec;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    }

    GameApp(const GameApp&) = delete;
    GameApp& operator=(const GameApp&) = delete;
};
