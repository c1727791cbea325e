// The score service under load on loopback: adds a second and reads a second, with their
// 99th-percentile latency, for the SQLite store, Redis behind one service process, and
// four service processes sharing one Redis. Each case runs the real program (and a Redis
// of its own), sends at most kRequests of each kind or for at most kSeconds, whichever
// ends first, from kClients connections at once, and reports:
//   adds_per_s, add_p99_ms, reads_per_s, read_p99_ms, failed (requests not answered 200).
// The "RecordFlood" cases do the same while kFlooders more connections post recorded runs
// of 64 KiB as fast as they are answered, to a service replaying them with a stand-in that
// takes 0.2 s a replay (so the queue fills and stays full), and also report
//   records_per_s (answered), records_taken (202), records_refused (503, the queue full).
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "server/RedisStore.h"
#include "server/SqliteStore.h"
#include "support/ScoreServiceSupport.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace scores_testing;

constexpr int kClients = 16;
constexpr int kRequests = 20000;
constexpr double kSeconds = 5;
constexpr int kFlooders = 4;
constexpr int kFloodNames = 200;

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

// kFlooders connections posting records for the flood's names until `until` turns true.
struct Flood {
    std::atomic<bool> done{false};
    std::atomic<int> answered{0}, taken{0}, refused{0};
    std::vector<std::thread> threads;
    Clock::time_point start;

    void begin(const std::vector<int>& ports, const std::string& privateCode) {
        start = Clock::now();
        for (int t = 0; t < kFlooders; ++t)
            threads.emplace_back([this, &ports, privateCode, t] {
                httplib::Client c("127.0.0.1", ports[static_cast<std::size_t>(t) % ports.size()]);
                c.set_url_encode(false);
                c.set_keep_alive(true);
                std::string body = recordText(1);
                while (body.size() < 64 * 1024) body += "120 key down d\n";
                for (int i = t; !done; i += kFlooders) {
                    std::string path = "/lb/";
                    path += privateCode;
                    path += "/record/flood";
                    path += std::to_string(i % kFloodNames);
                    path += "/1";
                    auto r = c.Post(path.c_str(), body, "text/plain");
                    if (!r) continue;
                    ++answered;
                    if (r->status == 202) ++taken;
                    if (r->status == 503) ++refused;
                }
            });
    }
    double end() {
        done = true;
        for (auto& t : threads) t.join();
        return std::chrono::duration<double>(Clock::now() - start).count();
    }
};

void runLoad(benchmark::State& state, bool redis, int services, bool flood = false) {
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
    if (flood) {
        std::string slow = writeScript(dir, "slow-replay", "/bin/sleep 0.2\necho 'level 1'\necho 'highscore 1'\necho 'fingerprint 00'\n");
        for (const std::string& a : {std::string("--verify-with"), slow}) serveArgs.push_back(a);
        // The flood's names have their entries, so that their records are taken (or queued out).
        std::unique_ptr<scores::ScoreStore> store;
        if (redis)
            store = std::make_unique<scores::RedisStore>("127.0.0.1", redisServer->port(), 2);
        else
            store = std::make_unique<scores::SqliteStore>(dir.file("scores.db"));
        for (int i = 0; i < kFloodNames; ++i) store->add(publicCode, "flood" + std::to_string(i), 1);
        store->close();
    }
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
    Flood flooding;
    if (flood) flooding.begin(ports, privateCode);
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
    if (flood) {
        double seconds = flooding.end();
        state.counters["records_per_s"] = flooding.answered.load() / seconds;
        state.counters["records_taken"] = flooding.taken.load();
        state.counters["records_refused"] = flooding.refused.load();
    }
}

void BM_ScoreServiceSqlite(benchmark::State& state) { runLoad(state, false, 1); }
void BM_ScoreServiceRedisOneProcess(benchmark::State& state) { runLoad(state, true, 1); }
void BM_ScoreServiceRedisFourProcesses(benchmark::State& state) { runLoad(state, true, 4); }

void BM_ScoreServiceSqliteRecordFlood(benchmark::State& state) { runLoad(state, false, 1, true); }
void BM_ScoreServiceRedisRecordFlood(benchmark::State& state) { runLoad(state, true, 1, true); }

BENCHMARK(BM_ScoreServiceSqlite)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreServiceRedisOneProcess)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreServiceRedisFourProcesses)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreServiceSqliteRecordFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScoreServiceRedisRecordFlood)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
