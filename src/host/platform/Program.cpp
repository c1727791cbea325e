#include "host/platform/Program.h"

#include <SDL.h>

#include <chrono>
#include <csignal>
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
#include "host/draw/ImageFile.h"
#include "host/maps/Maps.h"
#include "host/platform/HostSetup.h"
#include "host/platform/InputScript.h"
#include "host/platform/Replay.h"
#include "host/platform/RunRecorder.h"
#include "host/platform/StateFingerprint.h"
#include "host/ui/FontCheck.h"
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
    Run(const RunConfig& config, const GameSetup& game, const RunRecord* replay);

    bool makeAppAndLog();
    bool startSdl();
    void readData() { installData(*app_); }
    int checkData();
    bool loadScript();
    bool openWindow();
    void startServices();
    bool enterStartScene();
    int frameLoop();
    // What a verified replay prints; 3 when the record's start state did not fit.
    int reportReplay();
    void shutDown() { app_->shutdown(); }

private:
    float frameTime(std::uint64_t frame);
    bool takeScreenshots(std::uint64_t frame);
    bool enterAskedScene();
    void pace();
    // The asset folders go with every reason: a wrong --assets or a broken install is the
    // usual cause, and the log shows which folders were read.
    void fail(const std::string& reason, const std::string& consoleLine);

    const RunConfig& config_;
    const GameSetup& game_;
    const RunRecord* replay_;
    RunRecorder* recorder_ = nullptr;
    AppOptions options_;
    SdlSession sdl_;
    std::unique_ptr<App> app_;
    InputScript script_;
    Window window_;
    std::chrono::steady_clock::time_point lastFrame_;
    bool warnedCapture_ = false;
};

Run::Run(const RunConfig& config, const GameSetup& game, const RunRecord* replay)
    : config_(config), game_(game), replay_(replay) {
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
    // The profile and the log live there: without it nothing could be kept, and a game
    // that would lose the player's progress without a word is worse than one that stops.
    std::error_code ec;
    std::filesystem::create_directories(options_.dataDir, ec);
    if (!isDir(options_.dataDir)) {
        std::string why = ec ? ec.message() : std::string("it is not a folder");
        std::fprintf(stderr, "pocket-ronin: the data folder %s cannot be used: %s\n", options_.dataDir.c_str(),
                     why.c_str());
        return false;
    }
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
    // Scenes name pictures and fonts by file; a file cut short is only found by decoding it.
    for (auto& e : checkPictureFiles(app_->assets())) errors.push_back(std::move(e));
    for (auto& e : checkFontFiles(app_->assets())) errors.push_back(std::move(e));
    for (const auto& e : errors) std::printf("%s\n", e.c_str());
    std::printf("%zu problem%s in the data\n", errors.size(), errors.size() == 1 ? "" : "s");
    return errors.empty() ? 0 : 1;
}

bool Run::loadScript() {
    std::string err;
    if (replay_) return script_.parse(replay_->events, err);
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

void Run::startServices() {
    installServices(*app_, config_, options_.headless ? nullptr : &window_);
    // Last, so that every other service has seen a scene come in before a run starts.
    RunRecorder::Options record;
    record.dt = config_.dt ? *config_.dt : kRunFrameTime;
    record.replay = replay_;
    if (!replay_) {
        record.runsDir = options_.dataDir + "/runs";
        record.recordFile = config_.recordFile;
    }
    recorder_ = &app_->addService<RunRecorder>(*app_, game_.run, record);
}

int Run::reportReplay() {
    if (!recorder_ || !recorder_->replayStarted()) {
        std::fprintf(stderr, "pocket-ronin: --replay: the record's scene '%s' never came in\n", replay_->scene.c_str());
        return 3;
    }
    if (!recorder_->replayError().empty()) {
        std::fprintf(stderr, "pocket-ronin: --replay: the record does not fit this game: %s\n",
                     recorder_->replayError().c_str());
        return 3;
    }
    RunRecorder::Outcome o = recorder_->finish();
    if (!config_.verify) return 0;
    std::printf("level %lld\nhighscore %lld\nfingerprint %s\n", o.level, o.highscore, o.fingerprint.c_str());
    std::fflush(stdout);
    return 0;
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
        app_->runFrame(frameTime(frame));
        if (!takeScreenshots(frame)) code = 1;
        if (frame == 1 && !config_.scene.empty() && !enterAskedScene()) return 1;
        // A record whose start values do not fit is not played on.
        if (frame == 1 && replay_ && !recorder_->replayError().empty()) return reportReplay();
        if (config_.frames && frame >= config_.frames) app_->requestQuit();
        pace();
    }
    return code;
}

float Run::frameTime(std::uint64_t frame) {
    auto now = std::chrono::steady_clock::now();
    float seconds = std::chrono::duration<float>(now - lastFrame_).count();
    lastFrame_ = now;
    bool fromClock = false;
    // A script's (or a record's) own frame times come first: a replay runs on the ones
    // the recording game ran on.
    if (float scripted = script_.frameTime(frame); scripted > 0)
        seconds = scripted;
    else if (config_.dt)
        seconds = *config_.dt;
    else if (options_.headless)
        seconds = 1.0f / 60.0f;
    else
        fromClock = true;
    // A long stall (a breakpoint, a dragged window) counts as a short frame.
    if (fromClock && seconds > 0.25f) seconds = 0.25f;
    // A recorded run keeps real time too, on frame times its record can say.
    if (recorder_ && recorder_->running()) return recorder_->frameTime(frame, seconds, fromClock);
    return seconds;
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

int runProgram(const RunConfig& given, const GameSetup& game) {
    // A file-size limit (ulimit -f) would otherwise kill the game at the write that passes
    // it; ignored, that write fails with EFBIG like one on a full disk, and is reported.
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    RunConfig config = given;
    RunRecord replay;
    ScratchFolder scratch;
    if (!config.replayFile.empty())
        if (int refused = prepareReplay(config, replay, scratch)) return refused;
    Run run(config, game, config.replayFile.empty() ? nullptr : &replay);
    if (!run.makeAppAndLog()) return 2;
    if (!run.startSdl()) return 1;
    run.readData();
    if (config.check) return run.checkData();
    if (!run.loadScript()) return 2;
    if (!run.openWindow()) return 1;
    run.startServices();
    if (!run.enterStartScene()) return 1;
    int code = run.frameLoop();
    if (code == 0 && !config.replayFile.empty()) code = run.reportReplay();
    run.shutDown();
    return code;
}

}  // namespace host
