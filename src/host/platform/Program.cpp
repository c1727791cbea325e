#include "host/platform/Program.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include "host/core/App.h"
#include "host/core/FrameCapture.h"
#include "host/data/DataCheck.h"
#include "host/data/SceneData.h"
#include "host/maps/Maps.h"
#include "host/platform/HostSetup.h"
#include "host/platform/InputScript.h"
#include "host/window/Window.h"

namespace host {

namespace {

std::string defaultDataDir() {
    char* p = SDL_GetPrefPath("", "pocket-ronin");
    if (!p) return ".";
    std::string dir = p;
    SDL_free(p);
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
}

bool isDir(const std::string& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

}  // namespace

std::vector<std::string> assetRootsFor(const RunConfig& config) {
    std::vector<std::string> roots;
    if (!config.assetsDir.empty()) {
        roots.push_back(config.assetsDir);
    } else {
        std::string base;
        if (char* b = SDL_GetBasePath()) {
            base = b;
            SDL_free(b);
        }
        if (!base.empty() && isDir(base + "assets"))
            roots.push_back(base + "assets");
        else
            roots.push_back(POCKET_SOURCE_ASSETS);
    }
    roots.push_back(POCKET_GENERATED_ASSETS);
    return roots;
}

int runProgram(const RunConfig& config, const GameSetup& game) {
    Uint32 subsystems = SDL_INIT_TIMER;
    if (!config.headless && !config.check) subsystems |= SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (SDL_Init(subsystems) != 0) {
        std::fprintf(stderr, "pocket-ronin: cannot start SDL: %s\n", SDL_GetError());
        return 1;
    }

    AppOptions options;
    options.assetRoots = assetRootsFor(config);
    options.dataDir = config.dataDir.empty() ? defaultDataDir() : config.dataDir;
    options.seed = config.seedGiven ? config.seed : static_cast<std::uint64_t>(std::time(nullptr));
    options.headless = config.headless || config.check;
    options.registerClasses = [&](ClassRegistry& r) {
        registerHostClasses(r);
        if (game.registerClasses) game.registerClasses(r);
    };

    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);

    int code = 0;
    {
        App app(options);
        app.log().setConsole(config.verbose);
        app.log().setConsoleErrors(true);
        std::string logPath = config.logFile.empty() ? options.dataDir + "/pocket-ronin.log" : config.logFile;
        if (!app.log().openFile(logPath) && !config.logFile.empty()) {
            std::fprintf(stderr, "pocket-ronin: cannot write the log file %s\n", logPath.c_str());
            SDL_Quit();
            return 2;
        }
        installData(app);

        if (config.check) {
            // The check builds every scene without running it, maps included.
            installMaps(app);
            auto errors = checkAllData(app);
            for (const auto& e : errors) std::printf("%s\n", e.c_str());
            std::printf("%zu problem%s in the data\n", errors.size(), errors.size() == 1 ? "" : "s");
            SDL_Quit();
            return errors.empty() ? 0 : 1;
        }

        InputScript script;
        if (!config.scriptFile.empty()) {
            std::string err;
            if (!script.load(config.scriptFile, err)) {
                std::fprintf(stderr, "pocket-ronin: --script: %s\n", err.c_str());
                SDL_Quit();
                return 2;
            }
        }

        Window window;
        if (!options.headless) {
            std::string err;
            if (!window.open("Pocket Ronin", 1280, 720, err)) {
                std::fprintf(stderr, "pocket-ronin: cannot open a window: %s\n", err.c_str());
                SDL_Quit();
                return 1;
            }
        }
        installServices(app, config, options.headless ? nullptr : &window);

        const auto& order = app.buildOrder();
        if (order.empty() || !app.loadSceneNow(order.front())) {
            std::fprintf(stderr, "pocket-ronin: the start-up scene could not be loaded (see the log)\n");
            SDL_Quit();
            return 1;
        }

        bool warnedCapture = false;
        auto last = std::chrono::steady_clock::now();
        while (!app.quitRequested()) {
            std::uint64_t frame = app.frameCount() + 1;
            if (!options.headless) window.pollEvents(app);
            script.apply(app, frame);

            float dt;
            if (config.dt) {
                dt = *config.dt;
            } else if (options.headless) {
                dt = 1.0f / 60.0f;
            } else {
                auto now = std::chrono::steady_clock::now();
                dt = std::chrono::duration<float>(now - last).count();
                last = now;
                // A long stall (a breakpoint, a dragged window) counts as a short frame.
                if (dt > 0.25f) dt = 0.25f;
            }
            app.runFrame(dt);

            for (const auto& shot : config.screenshots) {
                if (shot.frame != frame) continue;
                auto* capture = app.service<FrameCapture>();
                std::string err;
                if (!capture) {
                    if (!warnedCapture) app.log().warning("screenshots need the drawing service; none taken");
                    warnedCapture = true;
                } else if (!capture->capture(shot.file, err)) {
                    app.log().error("screenshot " + shot.file + ": " + err);
                    code = 1;
                }
            }
            if (frame == 1 && !config.scene.empty() && !app.loadSceneNow(config.scene)) {
                std::fprintf(stderr, "pocket-ronin: scene '%s' could not be loaded (see the log)\n",
                             config.scene.c_str());
                code = 1;
                break;
            }
            if (config.frames && frame >= config.frames) app.requestQuit();
            // The drawing service presents with vsync; without it nothing paces the loop. In
            // the background the game stands still and only needs to notice it is back.
            if (!options.headless && (app.suspended() || !app.service<FrameCapture>())) SDL_Delay(app.suspended() ? 50 : 16);
        }
        app.shutdown();
    }
    SDL_Quit();
    return code;
}

}  // namespace host
