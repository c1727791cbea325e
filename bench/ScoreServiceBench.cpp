// The score service under load on loopback: adds a second and reads a second, with their
// 99th-percentile latency, for the SQLite store, Redis behind one service process, and
// four service processes sharing one Redis. Each case runs the real program (and a Redis
// of its own), sends at most kRequests of each kind or for at most kSeconds, whichever
// ends first, from kClients connections at once, and reports:
//   adds_per_s, add_p99_ms, reads_per_s, read_p99_ms, failed (requests not answered 200).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "support/ScoreServiceSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace scores_testing;

constexpr int kClients = 16;
constexpr int kRequests = 20000;
constexpr double kSeconds = 5;

struct Phase {
    double perSecond = 0;
    double p99Ms = 0;
    int failed = 0;
};

// kClients threads, each on its own connection to one of the services in turn, sending
// `path(client, i)` until the count or the time is used up.
Phase load(const std::vector<int>& ports, const std::function<std::string(int, int)>& path) {
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    std::vector<std::vector<double>> latencies(kClients);
    auto start = Clock::now();
    auto until = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kSeconds));
    std::vector<std::thread> threads;
    for (int t = 0; t < kClients; ++t)
        threads.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", ports[static_cast<std::size_t>(t) % ports.size()]);
            c.set_url_encode(false);
            c.set_keep_alive(true);
            for (int i; (i = next++) < kRequests && Clock::now() < until;) {
                auto sent = Clock::now();
                auto r = c.Get(path(t, i).c_str());
                latencies[static_cast<std::size_t>(t)].push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
                if (!r || r->status != 200) ++failed;
            }
        });
    for (auto& t : threads) t.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    Phase p;
    p.perSecond = static_cast<double>(all.size()) / seconds;
    p.p99Ms = all.empty() ? 0 : all[std::min(all.size() - 1, all.size() * 99 / 100)];
    p.failed = failed;
    return p;
}

void runLoad(benchmark::State& state, bool redis, int services) {
    signal(SIGPIPE, SIG_IGN);
    ScratchDir dir;
    std::unique_ptr<RedisServer> redisServer;
    std::vector<std::string> storeArgs{"--db", dir.file("scores.db")};
    if (redis) {
        redisServer = std::make_unique<RedisServer>();
        if (!redisServer->ready()) {
            state.SkipWithError(redisServer->problem().c_str());
            return;
        }
        storeArgs = {"--redis", redisServer->address()};
    }
    std::vector<std::string> boardArgs{POCKET_SCORES_PROGRAM, "new-board"};
    boardArgs.insert(boardArgs.end(), storeArgs.begin(), storeArgs.end());
    ChildProcess made(boardArgs, dir.file("new-board.txt"));
    made.wait();
    auto codes = codesPrinted(made.output());
    if (!codes) {
        state.SkipWithError("new-board printed no codes");
        return;
    }
    const std::string privateCode = codes->privateCode, publicCode = codes->publicCode;

    std::vector<std::unique_ptr<ScoresService>> running;
    std::vector<int> ports;
    std::vector<std::string> serveArgs = storeArgs;
    for (const char* a : {"--rate", "0/s", "--threads", "16", "--log", "/dev/null"}) serveArgs.push_back(a);
    for (int s = 0; s < services; ++s) {
        running.push_back(std::make_unique<ScoresService>(POCKET_SCORES_PROGRAM, serveArgs,
                                                          dir.file("service" + std::to_string(s) + ".txt")));
        if (running.back()->port() <= 0) {
            state.SkipWithError("a service did not start");
            return;
        }
        ports.push_back(running.back()->port());
    }

    Phase adds, reads;
    for (auto _ : state) {
        auto t0 = Clock::now();
        // 2,000 players, each sending better and better scores, and ties among them.
        adds = load(ports, [&](int, int i) {
            std::string p = "/lb/";
            p += privateCode;
            p += "/add/player";
            p += std::to_string(i % 2000);
            p += "/";
            p += std::to_string(i / 7);
            return p;
        });
        reads = load(ports, [&](int, int i) {
            std::string p = "/lb/";
            p += publicCode;
            p += "/pipe/";
            p += std::to_string((i % 10) * 10);
            p += "/10";
            return p;
        });
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
    }
    state.counters["adds_per_s"] = adds.perSecond;
    state.counters["add_p99_ms"] = adds.p99Ms;
    state.counters["reads_per_s"] = reads.perSecond;
    state.counters["read_p99_ms"] = reads.p99Ms;
    state.counters["failed"] = adds.failed + reads.failed;
}

void BM_ScoreServiceSqlite(benchmark::State& state) { runLoad(state, false, 1); }
void BM_ScoreServiceRedisOneProcess(benchmark::State& state) { runLoad(state, true, 1); }
void BM_ScoreServiceRedisFourProcesses(benchmark::State& state) { runLoad(state, true, 4); }

BENCHMARK(BM_ScoreServiceSqlite)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreServiceRedisOneProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreServiceRedisFourProcesses)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
