#include "host/platform/Program.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "host/core/App.h"
#include "host/core/Assets.h"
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

std::string joined(const std::vector<std::string>& parts, const char* between) {
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += between;
        out += p;
    }
    return out;
}

// SDL stops when the run ends, after everything that used it has gone.
class SdlSession {
public:
    SdlSession() = default;
    ~SdlSession() {
        if (started_) SDL_Quit();
    }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    bool start(Uint32 subsystems) {
        started_ = SDL_Init(subsystems) == 0;
        return started_;
    }

private:
    bool started_ = false;
};

// One run of the program, in the steps runProgram takes. The app and its log come first,
// so that every later step that fails can say why in the log. Members go in reverse order:
// the window, then the app with its services, and SDL stops last.
class Run {
public:
    Run(const RunConfig& config, const GameSetup& game);

    bool makeAppAndLog();
    bool startSdl();
    void readData() { installData(*app_); }
    int checkData();
    bool loadScript();
    bool openWindow();
    void startServices() { installServices(*app_, config_, options_.headless ? nullptr : &window_); }
    bool enterStartScene();
    int frameLoop();
    void shutDown() { app_->shutdown(); }

private:
    float frameTime();
    bool takeScreenshots(std::uint64_t frame);
    bool enterAskedScene();
    void pace();
    // The asset folders go with every reason: a wrong --assets or a broken install is the
    // usual cause, and the log shows which folders were read.
    void fail(const std::string& reason, const std::string& consoleLine);

    const RunConfig& config_;
    AppOptions options_;
    SdlSession sdl_;
    std::unique_ptr<App> app_;
    InputScript script_;
    Window window_;
    std::chrono::steady_clock::time_point lastFrame_;
    bool warnedCapture_ = false;
};

Run::Run(const RunConfig& config, const GameSetup& game) : config_(config) {
    options_.assetRoots = assetRootsFor(config);
    options_.dataDir = config.dataDir.empty() ? defaultDataDir() : config.dataDir;
    options_.seed = config.seedGiven ? config.seed : static_cast<std::uint64_t>(std::time(nullptr));
    options_.headless = config.headless || config.check;
    options_.registerClasses = [&game](ClassRegistry& r) {
        registerHostClasses(r);
        if (game.registerClasses) game.registerClasses(r);
    };
}

bool Run::makeAppAndLog() {
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    app_ = std::make_unique<App>(options_);
    Log& log = app_->log();
    log.setConsole(config_.verbose);
    log.setConsoleErrors(true);
    std::string path = config_.logFile.empty() ? options_.dataDir + "/pocket-ronin.log" : config_.logFile;
    if (log.openFile(path)) return true;
    if (!config_.logFile.empty()) {
        std::fprintf(stderr, "pocket-ronin: cannot write the log file %s\n", path.c_str());
        return false;
    }
    // Only a log file asked for is worth not playing over.
    std::fprintf(stderr, "pocket-ronin: cannot write the log file %s; the log is kept in memory only\n", path.c_str());
    return true;
}

bool Run::startSdl() {
    Uint32 subsystems = SDL_INIT_TIMER;
    if (!options_.headless) subsystems |= SDL_INIT_VIDEO | SDL_INIT_EVENTS;
    if (sdl_.start(subsystems)) return true;
    std::string err = SDL_GetError();
    fail("cannot start: cannot start SDL: " + err, "cannot start SDL: " + err);
    return false;
}

int Run::checkData() {
    // The check builds every scene without running it, maps included.
    installMaps(*app_);
    auto errors = checkAllData(*app_);
    for (const auto& e : errors) std::printf("%s\n", e.c_str());
    std::printf("%zu problem%s in the data\n", errors.size(), errors.size() == 1 ? "" : "s");
    return errors.empty() ? 0 : 1;
}

bool Run::loadScript() {
    std::string err;
    if (config_.scriptFile.empty() || script_.load(config_.scriptFile, err)) return true;
    fail("cannot start: --script: " + err, "--script: " + err);
    return false;
}

bool Run::openWindow() {
    std::string err;
    if (options_.headless || window_.open("Pocket Ronin", 1280, 720, err)) return true;
    fail("cannot start: cannot open a window: " + err, "cannot open a window: " + err);
    return false;
}

bool Run::enterStartScene() {
    const auto& order = app_->buildOrder();
    const auto& orderErrors = dataCatalog(*app_).buildOrderErrors();
    std::string reason;
    if (order.empty()) {
        reason = orderErrors.empty() ? "scenes/build.json: no scenes listed"
                                     : "no build order: " + joined(orderErrors, "; ");
    } else {
        for (const auto& e : orderErrors) app_->log().error(e);
        if (app_->loadSceneNow(order.front())) return true;
        reason = "the start-up scene '" + order.front() + "' could not be loaded (the errors above say why)";
    }
    fail("cannot start: " + reason, "the start-up scene could not be loaded (see the log)");
    return false;
}

int Run::frameLoop() {
    int code = 0;
    lastFrame_ = std::chrono::steady_clock::now();
    while (!app_->quitRequested()) {
        std::uint64_t frame = app_->frameCount() + 1;
        if (!options_.headless) window_.pollEvents(*app_);
        script_.apply(*app_, frame);
        app_->runFrame(frameTime());
        if (!takeScreenshots(frame)) code = 1;
        if (frame == 1 && !config_.scene.empty() && !enterAskedScene()) return 1;
        if (config_.frames && frame >= config_.frames) app_->requestQuit();
        pace();
    }
    return code;
}

float Run::frameTime() {
    if (config_.dt) return *config_.dt;
    if (options_.headless) return 1.0f / 60.0f;
    auto now = std::chrono::steady_clock::now();
    float dt = std::chrono::duration<float>(now - lastFrame_).count();
    lastFrame_ = now;
    // A long stall (a breakpoint, a dragged window) counts as a short frame.
    return dt > 0.25f ? 0.25f : dt;
}

bool Run::takeScreenshots(std::uint64_t frame) {
    bool ok = true;
    for (const auto& shot : config_.screenshots) {
        if (shot.frame != frame) continue;
        auto* capture = app_->service<FrameCapture>();
        std::string err;
        if (!capture) {
            if (!warnedCapture_) app_->log().warning("screenshots need the drawing service; none taken");
            warnedCapture_ = true;
        } else if (!capture->capture(shot.file, err)) {
            app_->log().error("screenshot " + shot.file + ": " + err);
            ok = false;
        }
    }
    return ok;
}

bool Run::enterAskedScene() {
    if (app_->loadSceneNow(config_.scene)) return true;
    fail("cannot go on: scene '" + config_.scene + "' could not be loaded (the errors above say why)",
         "scene '" + config_.scene + "' could not be loaded (see the log)");
    return false;
}

void Run::pace() {
    // The drawing service presents with vsync; without it nothing paces the loop. In the
    // background the game stands still and only needs to notice it is back.
    if (options_.headless) return;
    if (app_->suspended())
        SDL_Delay(50);
    else if (!app_->service<FrameCapture>())
        SDL_Delay(16);
}

void Run::fail(const std::string& reason, const std::string& consoleLine) {
    app_->log().error(reason + "; asset folders: " + joined(options_.assetRoots, ", "));
    std::fprintf(stderr, "pocket-ronin: %s\n", consoleLine.c_str());
}

}  // namespace

std::vector<std::string> assetRootsFor(const RunConfig& config) {
    std::string base;
    if (char* b = SDL_GetBasePath()) {
        base = b;
        SDL_free(b);
    }
    if (base.empty()) base = "./";
    // An installed game keeps everything in one folder beside the program. A program in
    // the build tree has instead a list of the folders it reads: the source tree's data,
    // then what the build made from it. No path is built into the program, so an install
    // runs wherever it is moved.
    std::vector<std::string> roots;
    if (isDir(base + "assets")) {
        roots.push_back(base + "assets");
    } else {
        std::string error;
        if (auto list = readWholeFile(base + kAssetFolderList, error)) {
            std::size_t at = 0;
            while (at < list->size()) {
                std::size_t end = list->find('\n', at);
                if (end == std::string::npos) end = list->size();
                std::string line = list->substr(at, end - at);
                at = end + 1;
                if (line.empty() || line[0] == '#') continue;
                roots.push_back(line[0] == '/' ? line : base + line);
            }
        }
        // Said in the log when nothing is found there.
        if (roots.empty()) roots.push_back(base + "assets");
    }
    // --assets stands for the game data; the files built from it stay where they are.
    if (!config.assetsDir.empty()) roots.front() = config.assetsDir;
    return roots;
}

int runProgram(const RunConfig& config, const GameSetup& game) {
    Run run(config, game);
    if (!run.makeAppAndLog()) return 2;
    if (!run.startSdl()) return 1;
    run.readData();
    if (config.check) return run.checkData();
    if (!run.loadScript()) return 2;
    if (!run.openWindow()) return 1;
    run.startServices();
    if (!run.enterStartScene()) return 1;
    int code = run.frameLoop();
    run.shutDown();
    return code;
}

}  // namespace host
