#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "server/ReplayRunner.h"
#include "server/ScoreStore.h"

namespace scores {

struct VerifierOptions {
    int workers = 2;
    // How long a claimed record is a worker's before another may take it again: past the
    // replay's own time limit, so that only a worker that died loses it.
    int leaseSeconds = 330;
    // How often an idle worker looks for records queued by another process on the same
    // store (records queued here wake it at once).
    std::chrono::milliseconds idlePoll{5000};
};

// A fixed number of worker threads replaying the records queued in the store, oldest
// first, one at a time each. The queue itself is the store's (bounded where records are
// taken, shared by every process on the store, kept over a restart); the workers only
// claim, replay and record the verdict.
class Verifier {
public:
    using Replay = std::function<ReplayResult(std::string_view record, const std::atomic<bool>& cancel)>;
    using Note = std::function<void(const std::string&)>;

    Verifier(ScoreStore& store, Replay replay, VerifierOptions options, Note note = {});
    ~Verifier();
    Verifier(const Verifier&) = delete;
    Verifier& operator=(const Verifier&) = delete;

    // A record was queued: an idle worker takes it now rather than at its next look.
    void wake();
    // Ends the replays under way (their records go back to the queue) and joins the
    // workers. Called before the store closes.
    void stop();

    // Replays finished so far (verified or not), for tests and the log.
    std::uint64_t finished() const { return finished_; }

private:
    void work();

    ScoreStore& store_;
    Replay replay_;
    VerifierOptions options_;
    Note note_;
    std::mutex mutex_;
    std::condition_variable woken_;
    std::uint64_t wakes_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> finished_{0};
    std::vector<std::thread> threads_;
};

}  // namespace scores
