#pragma once
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/BoardCodes.h"
#include "server/ScoreStore.h"

// Kits for the score service's tests and its load benchmark: child processes (the service
// itself, a Redis of its own) and the stores the same cases run against.
namespace scores_testing {

// A temporary folder, removed with everything in it.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A program run in the background, its standard output and error going to `outputFile`.
// Ended with SIGTERM (and waited for) when it is dropped and still runs.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const std::string& outputFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void signal(int sig);
    // The exit code (-1 when it ended by a signal or did not end within `timeout`).
    int wait(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // What it printed so far.
    std::string output() const;

private:
    pid_t pid_ = -1;
    std::string outputFile_;
    bool reaped_ = false;
};

// Where a program is on PATH (or in the usual folders), or empty.
std::string findProgram(const std::string& name);

// True when the tests must not skip for want of redis-server (CI sets
// POCKET_REQUIRE_REDIS=1, so that a missing package fails instead of passing unseen).
bool redisRequired();

// A port nobody listens on just now.
int freePort();

// A redis-server of its own, on a free port, in a temporary folder, nothing saved to disk.
class RedisServer {
public:
    // Empty when redis-server is not installed (the callers skip with a clear message).
    static std::string program() { return findProgram("redis-server"); }

    // On a free port, or on `port` (to stand in for a Redis that restarted), with
    // `extraArgs` for redis-server.
    explicit RedisServer(int port = 0, const std::vector<std::string>& extraArgs = {});
    bool ready() const { return port_ > 0; }
    int port() const { return port_; }
    std::string address() const { return "127.0.0.1:" + std::to_string(port_); }
    // Why it did not start.
    const std::string& problem() const { return problem_; }

private:
    ScratchDir dir_;
    std::unique_ptr<ChildProcess> process_;
    int port_ = -1;
    std::string problem_;
};

// The service program run in the background with `args` after "serve"; "--listen
// 127.0.0.1:0" is added, and port() is what it reports listening on (-1 when it did not).
class ScoresService {
public:
    ScoresService(const std::string& program, const std::vector<std::string>& args, const std::string& outputFile);
    int port() const { return port_; }
    ChildProcess& process() { return *process_; }

private:
    std::unique_ptr<ChildProcess> process_;
    int port_ = -1;
};

// A recorded run's text as the game writes it, claiming `claimed`, with `extraHeader`
// lines (whole lines, "# key value\n") after the usual ones and a few input lines.
std::string recordText(long long claimed, unsigned long long frames = 600, const std::string& dt = "0.016666668",
                       const std::string& extraHeader = {});

// An executable bash script `name` in `dir` with `body` after its #! line; its path.
std::string writeScript(const ScratchDir& dir, const std::string& name, const std::string& body);

// A stand-in for the game's replay (`--replay FILE --verify ...`): it prints the three
// lines with the record's claim as its level, less N when the record has a
// "# shortfall N" line, and exits 0.
std::string writeStandInReplay(const ScratchDir& dir);

// The codes `new-board` printed ("private code: ...", "public code: ..."), or nothing.
std::optional<scores::BoardCodes> codesPrinted(const std::string& output);

enum class StoreKind { Sqlite, Redis };
const char* storeKindName(StoreKind kind);

// A store of the given kind, fresh for one test: a file in its own folder, or a Redis
// started for it. reopen() gives a second store on the same data (as a second process or
// a restart would have).
class TestStore {
public:
    explicit TestStore(StoreKind kind);
    // Empty when the store can be used; otherwise why not (Redis not installed).
    const std::string& skipReason() const { return skip_; }
    scores::ScoreStore& store() { return *store_; }
    std::unique_ptr<scores::ScoreStore> reopen();
    // A board made in the store.
    scores::BoardCodes newBoard();

private:
    StoreKind kind_;
    ScratchDir dir_;
    std::unique_ptr<RedisServer> redis_;
    std::unique_ptr<scores::ScoreStore> store_;
    std::string skip_;
};

}  // namespace scores_testing
