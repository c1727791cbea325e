// The leaderboard scene's frames while its service misbehaves: the game's own scene with
// every service, headless, frames paced at 60 a second of real time as a player's would
// be, and the table's download asked for twice a second and the best level's upload once
// a second, so that requests to the server are always starting, running and ending.
//
// What a frame spends on the network is timed on its own: the HTTP service's step of the
// frame (moving the transfers on, taking their replies) is run and timed just before the
// frame, which then finds nothing left to do. `network_max_us` is the figure that should
// stay well under a millisecond whatever the server does. The whole frames are timed too,
// for scale (on a busy machine they swing by more than the network could add).
//
// Each case first runs two seconds of the title (no request going: the usual frame), then
// ten seconds of the leaderboard against the server. Also reported: how the process's
// resident size and heap grew over the ten seconds, the most requests under way at once,
// and how much the server managed to send.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "game/GameClasses.h"
#include "host/core/App.h"
#include "host/data/SceneData.h"
#include "host/http/Http.h"
#include "host/platform/HostSetup.h"
#include "host/platform/RunConfig.h"
#include "leaderboard/HighScores.h"
#include "state/staticinfo.h"
#include "support/HttpFaultServer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60;
constexpr int kUsualFrames = 120;
constexpr int kFaultFrames = 600;

const char* const kFaults[] = {"ok", "refused", "stall", "trickle", "error", "garbage",
                               "huge", "chunked", "unsized", "gzip", "headers", "longheader"};

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    std::size_t i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
    return v[std::min(i, v.size() - 1)];
}

long residentKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return 0;
}

struct Leaderboard {
    std::unique_ptr<host::App> app;
    std::string dataDir;
    std::string error;

    explicit Leaderboard(const std::string& base) {
        char pattern[] = "/tmp/pocket-bench-XXXXXX";
        if (char* d = mkdtemp(pattern)) dataDir = d;
        host::AppOptions o;
        o.assetRoots = {POCKET_TEST_ASSETS, POCKET_GENERATED_ASSETS};
        o.dataDir = dataDir;
        o.seed = 5;
        o.registerClasses = [](host::ClassRegistry& r) {
            host::registerHostClasses(r);
            game::registerGameClasses(r);
        };
        app = std::make_unique<host::App>(o);
        host::installData(*app);
        app->settings().set("leaderboard.webURL", host::DataValue::string(base));
        app->settings().set("leaderboard.privateCode", host::DataValue::string("Zq8pW3mK7tR2vB9nL4xC6yH1jF5gD0sA2eU8iO3wQ7kM"));
        app->settings().set("leaderboard.publicCode", host::DataValue::string("4f9a0c2b7e1d6a3f8b5c0e9d"));
        host::RunConfig config;
        config.headless = true;
        host::installServices(*app, config, nullptr);
        // The title brings the profile's holder, which the leaderboard's upload comes from.
        if (!app->loadSceneNow("Title")) {
            error = "the title did not load";
            return;
        }
        for (int i = 0; i < 3; ++i) app->runFrame(kFrame);
        state::staticinfo::Name = "Kenji";
        state::staticinfo::Highscore = 17;
        state::staticinfo::HasScore = true;  // no upload until the measuring starts
    }

    bool open() {
        if (!app->loadSceneNow("Leaderbpard")) return false;
        app->runFrame(kFrame);
        return leaderboard::HighScores::current() != nullptr;
    }

    ~Leaderboard() {
        app.reset();
        std::error_code ec;
        if (!dataDir.empty()) std::filesystem::remove_all(dataDir, ec);
    }
};

struct Frames {
    std::vector<double> whole, network, networkCpu;
};

// The calling thread's processor time, in microseconds: what the thread itself spent,
// without the time the machine gave to others.
double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

// Runs `frames` frames at 60 a second of real time, timing each and the network's step
// before it; `ask` is called before each frame with the frame's number.
template <class F>
Frames pacedFrames(host::App& app, int frames, F&& ask) {
    Frames out;
    host::Http* http = app.service<host::Http>();
    auto next = Clock::now();
    for (int f = 0; f < frames; ++f) {
        std::this_thread::sleep_until(next);
        next += std::chrono::microseconds(16667);
        ask(f);
        const double c0 = threadCpuMicros();
        auto t0 = Clock::now();
        http->frameBegin();
        auto t1 = Clock::now();
        out.networkCpu.push_back(threadCpuMicros() - c0);
        app.runFrame(kFrame);
        auto t2 = Clock::now();
        out.network.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        out.whole.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
    }
    return out;
}

void HttpFaultsFrameCost(benchmark::State& state) {
    signal(SIGPIPE, SIG_IGN);
    const std::string fault = kFaults[state.range(0)];
    state.SetLabel(fault);
    testing_support::HttpFaultServer server;
    const std::string base = fault == "refused"
                                 ? "http://127.0.0.1:" + std::to_string(testing_support::HttpFaultServer::closedPort()) + "/lb/"
                                 : server.url("/" + fault + "/lb/");
    Leaderboard board(base);
    if (!board.error.empty()) {
        state.SkipWithError(board.error.c_str());
        return;
    }
    // The usual frames are the title's, where nothing asks the network; the leaderboard's
    // own frame is about as dear, with its table drawn.
    Frames usual, faulty;
    long rssGrowth = 0;
    double heapGrowth = 0;
    std::size_t mostRequests = 0;
    for (auto _ : state) {
        if (!board.app->loadSceneNow("Title")) {
            state.SkipWithError("the title did not load");
            return;
        }
        usual = pacedFrames(*board.app, kUsualFrames, [](int) {});
        if (!board.open()) {
            state.SkipWithError("the leaderboard did not open");
            return;
        }
        const long rss0 = residentKb();
        const double heap0 = static_cast<double>(mallinfo2().uordblks);
        auto* http = board.app->service<host::Http>();
        faulty = pacedFrames(*board.app, kFaultFrames, [&](int f) {
            if (f % 30 == 0)
                if (auto* hs = leaderboard::HighScores::current()) hs->DownloadScores();
            if (f % 60 == 30) leaderboard::HighScores::UploadScore("Kenji", 17 + f);
            mostRequests = std::max(mostRequests, http->activeCount());
        });
        rssGrowth = residentKb() - rss0;
        heapGrowth = static_cast<double>(mallinfo2().uordblks) - heap0;
        server.release();
    }
    state.counters["network_median_us"] = percentile(faulty.network, 0.5);
    state.counters["network_p99_us"] = percentile(faulty.network, 0.99);
    state.counters["network_max_us"] = percentile(faulty.network, 1.0);
    state.counters["network_cpu_p99_us"] = percentile(faulty.networkCpu, 0.99);
    state.counters["network_cpu_max_us"] = percentile(faulty.networkCpu, 1.0);
    state.counters["usual_median_us"] = percentile(usual.whole, 0.5);
    state.counters["frame_median_us"] = percentile(faulty.whole, 0.5);
    state.counters["frame_p99_us"] = percentile(faulty.whole, 0.99);
    state.counters["rss_growth_kb"] = static_cast<double>(rssGrowth);
    state.counters["heap_growth_kb"] = heapGrowth / 1024.0;
    state.counters["requests_at_once"] = static_cast<double>(mostRequests);
    state.counters["server_sent_mb"] = static_cast<double>(server.bytesSent()) / (1 << 20);
}
BENCHMARK(HttpFaultsFrameCost)->DenseRange(0, static_cast<int>(std::size(kFaults)) - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
