#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/ScoreRules.h"

namespace scores {

struct HostPort {
    std::string host;
    int port = 0;
};

enum class Command { Serve, NewBoard, Help };

// How a service runs. Every flag may also come from the environment as
// POCKET_SCORES_<FLAG> (--score-range: POCKET_SCORES_SCORE_RANGE); a flag given on the
// command line wins.
struct Config {
    Command command = Command::Serve;
    HostPort listen{"127.0.0.1", 8631};  // where the game's settings look by default
    std::string db = "scores.db";
    std::optional<HostPort> redis;
    std::string redisPassword;  // best from the environment: a flag shows in the process list
    double ratePerSecond = 1;  // adds per address; 0 turns the limit off
    double burst = 5;
    ScoreRange scoreRange;
    std::string log;  // the access log's file; empty: standard error
    int threads = 8;  // requests served at once
    int queue = 64;   // connections accepted and waiting for a thread
    bool forwardedFor = false;  // the address is the last one of X-Forwarded-For (behind a proxy)
    // Recorded runs are replayed with this game program; empty: they are only kept.
    std::string verifyWith;
    std::string verifyAssets;  // the game's data folder, when it must be given (--assets)
    int verifyWorkers = 2;     // replays at once
    int verifyQueue = 64;      // records waiting for a replay, across the store
    int verifySeconds = 300;   // a replay's wall and processor time
    int verifyMemoryMiB = 2048;  // a replay's address space; 0: no limit
};

struct ParsedConfig {
    Config config;
    std::string error;  // empty when the arguments were fine
};

// `args` without the program's name; `env` looks a variable up (nothing when unset).
ParsedConfig parseConfig(const std::vector<std::string>& args,
                         const std::function<std::optional<std::string>(const std::string&)>& env);

// The --help text.
std::string usage();

}  // namespace scores
