// The workers against each store, with replays made up in the test (the sandbox has its
// own tests): what they pick up, how many at once, and what a stop leaves.
#include "server/Verifier.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "support/ScoreServiceSupport.h"

using namespace scores;
using scores_testing::StoreKind;
using scores_testing::TestStore;

namespace {

// A replay that prints a level, the same for every record.
ReplayResult printing(std::int64_t level) {
    // A replay that ended by itself with exit code 0 and named a level: the verifier sets that
    // level against the claimed score.
    ReplayResult r;
    r.end = ReplayResult::End::Exited;
    r.exitCode = 0;
    r.output = "level " + std::to_string(level) + "\nhighscore " + std::to_string(level) + "\nfingerprint ab\n";
    return r;
}

// Checks every 10 ms for about ten seconds, and once more after the last sleep. It returns false
// on a timeout instead of failing, so callers have to assert the result.
bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return done();
}

class VerifierTest : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        store_ = std::make_unique<TestStore>(GetParam());
        // FAIL and GTEST_SKIP both return from SetUp, and GoogleTest then leaves the test body
        // out. The board is therefore made only on a store that works.
        if (!store_->skipReason().empty()) {
            if (scores_testing::redisRequired()) FAIL() << store_->skipReason();
            GTEST_SKIP() << store_->skipReason();
        }
        board_ = store_->newBoard().publicCode;
    }
    ScoreStore& store() { return store_->store(); }
    void queue(const std::string& name, std::int64_t score) {
        // The score goes in before its record, both with the same value. The ASSERT below returns
        // only from this helper: the test is marked failed but carries on.
        store().add(board_, name, score);
        ASSERT_EQ(store().keepRecord(board_, name, score, scores_testing::recordText(score), true, 100),
                  RecordTaken::Taken);
    }
    VerifierOptions options(int workers) {
        VerifierOptions o;
        o.workers = workers;
        // A short poll lets idle workers notice new records soon even when nobody wakes them.
        o.idlePoll = std::chrono::milliseconds(50);
        return o;
    }

    // Each Verifier is a local of its test body and uses this store by reference, so it is gone
    // before the fixture lets the store go.
    std::unique_ptr<TestStore> store_;
    std::string board_;
};

}  // namespace

TEST_P(VerifierTest, QueuedRecordsAreReplayedAndJudged) {
    // Records from before the start (another process, an earlier run) are found too.
    queue("kenji", 10);
    queue("yuki", 30);
    std::vector<std::string> notes;
    std::mutex notesMutex;
    // Construction already sets the workers going. The made-up replay reaches level 10 for a
    // record that claims 10 and level 20 for the others, so yuki's claim of 30 falls short while
    // ann's 5 is exceeded.
    Verifier verifier(
        store(), [](std::string_view record, const std::atomic<bool>&) { return printing(record.find("claimed 10") != std::string_view::npos ? 10 : 20); },
        options(1), [&](const std::string& line) {
            // Notes can come from a worker thread, hence the lock. After stop the list is read
            // without it.
            std::lock_guard lock(notesMutex);
            notes.push_back(line);
        });
    ASSERT_TRUE(waitFor([&] { return verifier.finished() == 2; }));
    // This record arrives while the verifier is running, with a wake to tell it so.
    queue("ann", 5);
    verifier.wake();
    ASSERT_TRUE(waitFor([&] { return verifier.finished() == 3; }));
    verifier.stop();
    // Reaching at least the claim is enough: ann claimed 5, the replay got 20, and she is verified
    // with 5. A failed replay does not remove the score, so yuki stays on top unverified.
    EXPECT_EQ(store().top(board_, 0, 10),
              (std::vector<Entry>{{"yuki", 30, false}, {"kenji", 10, true}, {"ann", 5, true}}));
    EXPECT_NE(store().record(board_, "yuki")->outcome.find("level 20 is below the claimed 30"), std::string::npos);
    ASSERT_EQ(notes.size(), 3u);
    // The log says how each went and never whose run it was.
    for (const auto& n : notes) EXPECT_EQ(n.find("kenji"), std::string::npos) << n;
    EXPECT_EQ(std::count_if(notes.begin(), notes.end(), [](const std::string& n) { return n.rfind("replay verified (exit 0)", 0) == 0; }), 2);
}

TEST_P(VerifierTest, NoMoreReplaysAtOnceThanWorkers) {
    constexpr int kWorkers = 3, kRecords = 12;
    // All twelve are queued before the verifier exists, so the workers start on a backlog and have
    // reason to overlap.
    for (int i = 0; i < kRecords; ++i) queue("p" + std::to_string(i), i);
    std::mutex m;
    int running = 0, most = 0;
    Verifier verifier(
        store(),
        [&](std::string_view, const std::atomic<bool>&) {
            {
                // The lock covers only the count. Held during the sleep below, it would let one
                // replay through at a time and the highest count would be 1.
                std::lock_guard lock(m);
                most = std::max(most, ++running);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            std::lock_guard lock(m);
            --running;
            // Level 100 is above each claim, which run from 0 to 11, so all of them must end up
            // verified.
            return printing(100);
        },
        options(kWorkers));
    ASSERT_TRUE(waitFor([&] { return verifier.finished() == kRecords; }));
    verifier.stop();
    EXPECT_LE(most, kWorkers);
    // Two is enough here, since the scheduler need not bring all three workers together.
    EXPECT_GE(most, 2) << "the workers replay side by side";
    auto entries = store().top(board_, 0, 100);
    ASSERT_TRUE(entries);
    EXPECT_EQ(entries->size(), static_cast<std::size_t>(kRecords));
    for (const auto& e : *entries) EXPECT_TRUE(e.verified) << e.name;
    EXPECT_EQ(store().queuedRecords(), 0u);
}

TEST_P(VerifierTest, AStopHandsTheReplaysUnderWayBack) {
    queue("kenji", 10);
    // Tells the test that a replay is really under way; a stop before that would have nothing to
    // hand back.
    std::atomic<bool> started{false};
    Verifier verifier(
        store(),
        [&](std::string_view, const std::atomic<bool>& cancel) {
            started = true;
            while (!cancel) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ReplayResult r;
            // A cancelled replay is no verdict, so the record must not be judged by it.
            r.end = ReplayResult::End::Cancelled;
            return r;
        },
        options(2));
    ASSERT_TRUE(waitFor([&] { return started.load(); }));
    EXPECT_EQ(store().record(board_, "kenji")->state, RecordState::Replaying);
    // The state is read straight after this, so stop must not return before the worker has put its
    // record back.
    verifier.stop();
    // A replay handed back does not count as finished.
    EXPECT_EQ(verifier.finished(), 0u);
    EXPECT_EQ(store().record(board_, "kenji")->state, RecordState::Queued);
    EXPECT_EQ(store().queuedRecords(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Stores, VerifierTest, testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         [](const testing::TestParamInfo<StoreKind>& info) {
                             // The store's name becomes the end of the test's name, where
                             // GoogleTest accepts only letters, digits and underscores.
                             return std::string(scores_testing::storeKindName(info.param));
                         });
