#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

namespace scores {

// What a replay may use. The game replays a record headless and prints three lines; it
// gets no more than this, however the record was made.
struct ReplayLimits {
    int wallSeconds = 300;   // killed after this, whatever it is doing
    int cpuSeconds = 300;    // processor time (RLIMIT_CPU)
    std::uint64_t memoryBytes = std::uint64_t{2048} * 1024 * 1024;  // address space (RLIMIT_AS); 0: no limit
    std::uint64_t fileBytes = 64 * 1024 * 1024;  // the largest file it may write in its folder (RLIMIT_FSIZE)
    std::size_t outputBytes = 64 * 1024;  // standard output past this ends the replay
    std::size_t errorBytes = 4 * 1024;    // of standard error, this much is kept (the rest is read and dropped)
};

struct ReplayResult {
    enum class End {
        Exited,         // exitCode holds its code
        Signalled,      // signal holds the signal (a crash, or the CPU limit)
        TimedOut,       // killed at the wall-time limit
        OutputTooLong,  // killed for printing more than outputBytes
        Cancelled,      // killed because the service is stopping
        NotStarted,     // problem says why
    };
    End end = End::NotStarted;
    int exitCode = -1;
    int signal = 0;
    std::string output;
    std::string errors;
    std::string problem;
};

// Runs `PROGRAM --replay record.txt --verify --data-dir DIR [--assets ASSETS]` in a child
// process: a fresh folder of its own (its working folder; removed afterwards) holding the
// record and the data folder, an environment of only what SDL needs to run headless, no
// other open files, the limits above, its own process group (so that whatever it starts
// is killed with it), and a network namespace of its own when the kernel lets us make one.
class ReplayRunner {
public:
    ReplayRunner(std::string program, std::string assetsDir, ReplayLimits limits);

    // Empty when replays get a network of their own (nothing but loopback); otherwise why
    // they keep the service's network. Found out once, by trying.
    static const std::string& networkProblem();

    // One replay of `record`; `cancel` turned true ends it early (Cancelled).
    ReplayResult run(std::string_view record, const std::atomic<bool>& cancel) const;

    const ReplayLimits& limits() const { return limits_; }

private:
    std::string program_;
    std::string assetsDir_;
    ReplayLimits limits_;
};

// What a replay says of a claim: verified when it printed exactly its three lines
// ("level N", "highscore N", "fingerprint HEX"), exited 0 and its level is at least
// `claimed`. `outcome` keeps what happened for whoever inspects the record later.
struct ReplayVerdict {
    bool verified = false;
    std::string outcome;
};
ReplayVerdict judgeReplay(const ReplayResult& result, std::int64_t claimed);

}  // namespace scores
