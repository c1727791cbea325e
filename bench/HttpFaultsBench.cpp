// The leaderboard scene's frames while its service misbehaves: the game's own scene with
// every service, headless, frames paced at 60 a second of real time as a player's would
// be, and the table's download asked for twice a second and the best level's upload once
// a second, so that requests to the server are always starting, running and ending.
//
// What a frame spends on the network is timed on its own: the HTTP service's step of the
// frame (moving the transfers on, taking their replies) is run and timed just before the
// frame, which then finds nothing left to do. `network_max_us` is the figure that should
// stay well under a millisecond whatever the server does. The whole frames are timed too,
// for scale (on a busy machine they swing by more than the network could add), with the
// game thread's processor time, page faults and switches in each, which tell what the
// slowest ones waited for.
//
// Each case first runs two seconds of the title (no request going: the usual frame), then
// ten seconds of the leaderboard against the server. Also reported: how the process's
// resident size and heap grew over the ten seconds, the most requests under way at once,
// and how much the server managed to send.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameApp.h"
#include "host/core/App.h"
#include "host/http/Http.h"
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

struct Leaderboard : GameApp {
    std::string error;

    explicit Leaderboard(const std::string& base)
        : GameApp(5, [&](host::Settings& s) {
              s.set("leaderboard.webURL", host::DataValue::string(base));
              s.set("leaderboard.privateCode", host::DataValue::string("Zq8pW3mK7tR2vB9nL4xC6yH1jF5gD0sA2eU8iO3wQ7kM"));
              s.set("leaderboard.publicCode", host::DataValue::string("4f9a0c2b7e1d6a3f8b5c0e9d"));
          }) {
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
};

// What one frame cost the game thread beside its real time: processor time, page faults,
// and how often it gave way (waiting on something: voluntary) or was pushed off the
// processor by the machine (involuntary).
struct FrameCost {
    double cpu = 0;
    long minorFaults = 0, majorFaults = 0, waits = 0, preempted = 0;
};

struct Frames {
    std::vector<double> whole, network, networkCpu;
    std::vector<FrameCost> cost;
};

// The calling thread's processor time, in microseconds: what the thread itself spent,
// without the time the machine gave to others.
double threadCpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

rusage threadUsage() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u;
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
        const rusage u0 = threadUsage();
        const double c1 = threadCpuMicros();
        app.runFrame(kFrame);
        auto t2 = Clock::now();
        const double c2 = threadCpuMicros();
        const rusage u1 = threadUsage();
        out.cost.push_back({c2 - c1, u1.ru_minflt - u0.ru_minflt, u1.ru_majflt - u0.ru_majflt, u1.ru_nvcsw - u0.ru_nvcsw,
                            u1.ru_nivcsw - u0.ru_nivcsw});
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
    // The slowest frames, and what made them slow. The leaderboard's own frame costs far
    // more processor time than the title's (its panels are drawn by the software renderer
    // headless), so its maxima are set beside its own processor time. Real time above a
    // frame's processor time was spent off the processor: pushed off by the machine
    // (involuntary switches), or waiting for something (voluntary ones: the profile's save,
    // which syncs the disk at the end of its frame every few seconds while the profile
    // changes). The title's slowest frame is there for scale; no request runs in it.
    state.counters["usual_max_us"] = percentile(usual.whole, 1.0);
    state.counters["frame_max_us"] = percentile(faulty.whole, 1.0);
    const auto slowest = static_cast<std::size_t>(std::max_element(faulty.whole.begin(), faulty.whole.end()) - faulty.whole.begin());
    state.counters["frame_max_cpu_us"] = faulty.cost[slowest].cpu;
    std::vector<double> cpu;
    double waited = 0, preempted = 0;
    long faults = 0;
    for (std::size_t i = 0; i < faulty.cost.size(); ++i) {
        const FrameCost& c = faulty.cost[i];
        cpu.push_back(c.cpu);
        const double off = std::max(0.0, faulty.whole[i] - c.cpu);
        if (c.waits > 0)
            waited = std::max(waited, off);
        else if (c.preempted > 0)
            preempted = std::max(preempted, off);
        faults = std::max(faults, c.minorFaults + c.majorFaults);
    }
    state.counters["frame_cpu_p99_us"] = percentile(cpu, 0.99);
    state.counters["frame_cpu_max_us"] = percentile(cpu, 1.0);
    state.counters["frame_waited_max_us"] = waited;
    state.counters["frame_preempted_max_us"] = preempted;
    state.counters["frame_most_faults"] = static_cast<double>(faults);
    state.counters["rss_growth_kb"] = static_cast<double>(rssGrowth);
    state.counters["heap_growth_kb"] = heapGrowth / 1024.0;
    state.counters["requests_at_once"] = static_cast<double>(mostRequests);
    state.counters["server_sent_mb"] = static_cast<double>(server.bytesSent()) / (1 << 20);
}
BENCHMARK(HttpFaultsFrameCost)->DenseRange(0, static_cast<int>(std::size(kFaults)) - 1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
