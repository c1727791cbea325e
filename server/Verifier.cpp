/*
 * Runs the worker threads' loop: claim a record from the store, replay it, judge the result and
 * hand the verdict back. The workers share a wake counter guarded by the mutex and an atomic stop
 * flag, which each replay also receives as its cancel signal. A StoreError is caught inside the
 * loop, so a failing store doesn't end a worker.
 */
#include "server/Verifier.h"

namespace scores {

Verifier::Verifier(ScoreStore& store, Replay replay, VerifierOptions options, Note note)
    : store_(store), replay_(std::move(replay)), options_(options), note_(std::move(note)) {
    // Threads start in the body, once the members they use are initialised; a worker count of 0 or
    // less still gives one thread.
    for (int i = 0; i < (options_.workers < 1 ? 1 : options_.workers); ++i) threads_.emplace_back([this] { work(); });
}

Verifier::~Verifier() { stop(); }

void Verifier::wake() {
    {
        std::lock_guard lock(mutex_);
        ++wakes_;
    }
    woken_.notify_one();
}

void Verifier::stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex although it is atomic: otherwise a worker could find it false, miss
        // the notify and sleep out its whole poll.
        stopping_ = true;
    }
    woken_.notify_all();
    for (auto& t : threads_)
        if (t.joinable()) t.join();
    // Emptied so that a second call, such as the destructor's after an explicit stop, has nothing
    // left to join.
    threads_.clear();
}

void Verifier::work() {
    bool storeFailing = false;
    while (!stopping_) {
        std::uint64_t seen;
        {
            std::lock_guard lock(mutex_);
            // Read before claiming, so a wake during an empty claim isn't lost: with 4 seen and 5
            // now, the wait below returns at once.
            seen = wakes_;
        }
        std::optional<ClaimedRecord> claimed;
        try {
            claimed = store_.claimRecord(options_.leaseSeconds);
            storeFailing = false;
        } catch (const StoreError& e) {
            // Said once, not at every look while the store is away.
            if (!storeFailing && note_) note_(std::string("replays wait: the store failed: ") + e.what());
            storeFailing = true;
        }
        if (!claimed) {
            std::unique_lock lock(mutex_);
            woken_.wait_for(lock, options_.idlePoll, [&] { return stopping_ || wakes_ != seen; });
            continue;
        }
        ReplayResult result = replay_(claimed->body, stopping_);
        try {
            if (result.end == ReplayResult::End::Cancelled) {
                store_.releaseRecord(*claimed);
                continue;
            }
            ReplayVerdict verdict = judgeReplay(result, claimed->score);
            store_.finishRecord(*claimed, verdict.verified, verdict.outcome);
            ++finished_;
            // No name and no code in the log: the verdict's first line says enough.
            if (note_) {
                std::string line = verdict.verified ? "replay verified (" : "replay unverified (";
                line += verdict.outcome.substr(0, verdict.outcome.find('\n'));
                line += ")";
                note_(line);
            }
        } catch (const StoreError& e) {
            // The lease runs out and the record is replayed again later.
            if (note_) note_(std::string("a replay's verdict was lost: the store failed: ") + e.what());
        }
    }
}

}  // namespace scores
