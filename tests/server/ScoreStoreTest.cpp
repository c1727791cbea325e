// The same cases for every store: what one store does, the other must do too.
#include "server/ScoreStore.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/ScoreServiceSupport.h"

using namespace scores;
using scores_testing::StoreKind;
using scores_testing::TestStore;

namespace {

// Gives each test a fresh board in a store of the kind under test. The tests use just the
// ScoreStore interface and the codes, so the same expectations hold for both kinds.
class ScoreStoreTest : public testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        store_ = std::make_unique<TestStore>(GetParam());
        // After FAIL or GTEST_SKIP in SetUp the test body is not run, so the tests can use board_
        // without checking it.
        if (!store_->skipReason().empty()) {
            if (scores_testing::redisRequired()) FAIL() << store_->skipReason();
            GTEST_SKIP() << store_->skipReason();
        }
        board_ = store_->newBoard();
    }
    ScoreStore& store() { return store_->store(); }
    const std::string& board() const { return board_.publicCode; }
    // Reads at most 100 entries, and shows a missing board as an empty one. Tests that must tell
    // the two apart call top themselves.
    std::vector<Entry> all(const std::string& board) { return store().top(board, 0, 100).value_or(std::vector<Entry>{}); }
    std::vector<Entry> all() { return all(board()); }

    std::unique_ptr<TestStore> store_;
    BoardCodes board_;
};

// Each name is followed by a space, the last one too, so the expected strings end in a space.
std::string names(const std::vector<Entry>& entries) {
    std::string out;
    for (const auto& e : entries) {
        out += e.name;
        out += ' ';
    }
    return out;
}

}  // namespace

TEST_P(ScoreStoreTest, EachNameKeepsItsBest) {
    EXPECT_TRUE(store().add(board(), "kenji", 10));
    // add tells whether the entry changed: a lower score and an equal one both give false and
    // leave the 10.
    EXPECT_FALSE(store().add(board(), "kenji", 5));
    EXPECT_FALSE(store().add(board(), "kenji", 10));
    EXPECT_EQ(all(), (std::vector<Entry>{{"kenji", 10}}));
    EXPECT_TRUE(store().add(board(), "kenji", 12));
    EXPECT_EQ(all(), (std::vector<Entry>{{"kenji", 12}}));
}

TEST_P(ScoreStoreTest, EqualScoresRankByWhoReachedThemFirst) {
    store().add(board(), "a", 50);
    store().add(board(), "b", 50);
    store().add(board(), "c", 40);
    store().add(board(), "c", 50);  // reaches 50 last
    // c was on the board before it climbed, but what counts is when it reached 50, so it ranks
    // behind a and b.
    EXPECT_EQ(names(all()), "a b c ");
    // Adding a score one already has is no new reach: a stays ahead of c.
    store().add(board(), "a", 50);
    // b leaves the tie at 50 for the top, and the order of a and c behind it stays as it was.
    store().add(board(), "b", 70);
    EXPECT_EQ(names(all()), "b a c ");
    // Climbing to a tie means reaching it now, behind those already there.
    store().add(board(), "d", 10);
    store().add(board(), "d", 70);
    EXPECT_EQ(names(all()), "b d a c ");
}

TEST_P(ScoreStoreTest, NegativeScoresRankBelowZero) {
    store().add(board(), "low", -5);
    store().add(board(), "zero", 0);
    store().add(board(), "less", -1000000);
    // -3 is higher than -5, so it counts as a climb although its digits are smaller.
    EXPECT_TRUE(store().add(board(), "low", -3));
    EXPECT_EQ(all(), (std::vector<Entry>{{"zero", 0}, {"low", -3}, {"less", -1000000}}));
}

TEST_P(ScoreStoreTest, WindowsOfTheBoard) {
    // Gives a 100, b 99 and so on down to e with 96, so the ranking is the alphabet.
    for (int i = 0; i < 5; ++i) store().add(board(), std::string(1, static_cast<char>('a' + i)), 100 - i);
    struct Case {
        int from, count;
        std::string names;
    };
    // A start past the last entry, or a count of 0, gives an empty list. The board exists, so the
    // result must still hold a value.
    for (const Case& c : {Case{0, 10, "a b c d e "}, Case{0, 2, "a b "}, Case{1, 2, "b c "}, Case{4, 10, "e "},
                          Case{5, 10, ""}, Case{0, 0, ""}, Case{1000000, 100, ""}}) {
        auto entries = store().top(board(), c.from, c.count);
        ASSERT_TRUE(entries);
        EXPECT_EQ(names(*entries), c.names) << c.from << "/" << c.count;
    }
}

TEST_P(ScoreStoreTest, AnEmptyBoardIsNotAMissingOne) {
    // An empty list means the board exists and has no entries; nullopt means there is no such
    // board.
    EXPECT_EQ(store().top(board(), 0, 10), std::vector<Entry>{});
    const std::string unknown = newBoardCodes().publicCode;
    EXPECT_EQ(store().top(unknown, 0, 10), std::nullopt);
    // An add must not create the board it names, so the read after it still finds none.
    EXPECT_FALSE(store().add(unknown, "ghost", 5));
    EXPECT_EQ(store().top(unknown, 0, 10), std::nullopt);
}

TEST_P(ScoreStoreTest, BoardsAndNamesAreKeptApart) {
    BoardCodes other = store_->newBoard();
    store().add(board(), "Ronin", 5);
    store().add(other.publicCode, "Ronin", 9);
    store().add(board(), "ronin", 6);
    store().add(board(), "e", 7);
    // These two bytes are an accented e in UTF-8. The name must stay apart from the plain e, just
    // as Ronin does from ronin, so names may not be folded when they are compared.
    store().add(board(), "\xc3\xa9", 8);
    store().add(board(), "Bo Bo/1", 1);
    EXPECT_EQ(all(), (std::vector<Entry>{{"\xc3\xa9", 8}, {"e", 7}, {"ronin", 6}, {"Ronin", 5}, {"Bo Bo/1", 1}}));
    EXPECT_EQ(all(other.publicCode), (std::vector<Entry>{{"Ronin", 9}}));
}

TEST_P(ScoreStoreTest, OnlyTheExactPrivateCodeFindsItsBoard) {
    EXPECT_EQ(store().boardOfPrivateCode(board_.privateCode), board());
    std::string near = board_.privateCode;
    // Changes the last character alone, to one that surely differs, so a lookup that compares only
    // part of the code would be caught.
    near.back() = near.back() == 'a' ? 'b' : 'a';
    EXPECT_EQ(store().boardOfPrivateCode(near), std::nullopt);
    EXPECT_EQ(store().boardOfPrivateCode(board_.publicCode), std::nullopt);
    EXPECT_EQ(store().boardOfPrivateCode(""), std::nullopt);
    // Neither code can be handed out twice.
    EXPECT_FALSE(store().createBoard(board_));
    // This call and the next each pair one used code with a fresh one, so both codes must be
    // checked for being taken, not just the pair.
    EXPECT_FALSE(store().createBoard({newBoardCodes().privateCode, board()}));
    EXPECT_FALSE(store().createBoard({board_.privateCode, newBoardCodes().publicCode}));
}

TEST_P(ScoreStoreTest, ManyThreadsAtOnceLoseNothing) {
    // Each thread climbs its own name and all of them climb a shared one: every name must
    // end at its last score, the shared one at the highest anybody sent.
    constexpr int kThreads = 8, kAdds = 40;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 1; i <= kAdds; ++i) {
                // A store that compared and wrote in separate steps could let a lower score land
                // on a higher one when threads meet here.
                store().add(board(), "t" + std::to_string(t), i);
                store().add(board(), "shared", t * 1000 + i);
            }
        });
    for (auto& t : threads) t.join();
    auto entries = all();
    // Eight names of the threads' own and the shared one make nine.
    ASSERT_EQ(entries.size(), static_cast<std::size_t>(kThreads + 1));
    // The highest shared score is 7 * 1000 + 40 = 7040, sent by the last thread in its last round.
    EXPECT_EQ(entries[0], (Entry{"shared", (kThreads - 1) * 1000 + kAdds}));
    for (std::size_t i = 1; i < entries.size(); ++i) EXPECT_EQ(entries[i].score, kAdds) << entries[i].name;
}

TEST_P(ScoreStoreTest, TwoStoresOnTheSameDataAgree) {
    // As two service processes, or one restarted, would see it.
    auto second = store_->reopen();
    store().add(board(), "first", 30);
    // The three adds alternate between the two stores, so the order of reaching 30 must come from
    // the shared data and not from a counter each store keeps for itself.
    second->add(board(), "second", 30);
    store().add(board(), "third", 30);
    EXPECT_EQ(second->boardOfPrivateCode(board_.privateCode), board());
    EXPECT_EQ(names(*second->top(board(), 0, 10)), "first second third ");
    // The 30 was added through the other store, and this one must see it to refuse the 20.
    EXPECT_FALSE(second->add(board(), "first", 20));
    // Both are closed before a third is opened, so what it reads can come only from the data they
    // left.
    second->close();
    store().close();
    auto third = store_->reopen();
    EXPECT_EQ(names(*third->top(board(), 0, 10)), "first second third ");
}

TEST_P(ScoreStoreTest, ARecordIsTakenOnlyForTheNamesBest) {
    store().add(board(), "kenji", 10);
    struct Case {
        std::string board, name;
        std::int64_t score;
        RecordTaken taken;
    };
    // Board, name and score must all match an entry: 9 is below the best and 11 above it, and both
    // are refused like a name or a board that does not exist.
    for (const Case& c : {Case{board(), "kenji", 9, RecordTaken::NoSuchEntry},
                          Case{board(), "kenji", 11, RecordTaken::NoSuchEntry},
                          Case{board(), "yuki", 10, RecordTaken::NoSuchEntry},
                          Case{newBoardCodes().publicCode, "kenji", 10, RecordTaken::NoSuchEntry},
                          Case{board(), "kenji", 10, RecordTaken::Taken}})
        EXPECT_EQ(store().keepRecord(c.board, c.name, c.score, "run", true, 8), c.taken) << c.name << " " << c.score;
    auto kept = store().record(board(), "kenji");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->state, RecordState::Queued);
    EXPECT_EQ(kept->score, 10);
    EXPECT_EQ(kept->body, "run");
    EXPECT_EQ(store().record(board(), "yuki"), std::nullopt);
    // Kept only, when nobody replays: nothing waits.
    store().add(board(), "yuki", 3);
    // With false the record is stored but not queued, so only kenji's counts as waiting below.
    EXPECT_EQ(store().keepRecord(board(), "yuki", 3, "run", false, 8), RecordTaken::Taken);
    EXPECT_EQ(store().record(board(), "yuki")->state, RecordState::Kept);
    EXPECT_EQ(store().queuedRecords(), 1u);
}

TEST_P(ScoreStoreTest, AVerifiedReplayMarksTheEntryUntilAHigherAdd) {
    store().add(board(), "kenji", 10);
    store().add(board(), "yuki", 8);
    // Bytes of every kind survive the store.
    std::string body = scores_testing::recordText(10) + std::string("\0\xff\n", 3);
    ASSERT_EQ(store().keepRecord(board(), "kenji", 10, body, true, 8), RecordTaken::Taken);
    // Claims the waiting record for 60 seconds. Until the lease ends or the claim is finished, no
    // other worker gets it.
    auto claimed = store().claimRecord(60);
    ASSERT_TRUE(claimed);
    EXPECT_EQ(claimed->board, board());
    EXPECT_EQ(claimed->name, "kenji");
    EXPECT_EQ(claimed->score, 10);
    // The body holds a zero byte and 0xff, so a store that ended its text at the zero, or changed
    // bytes that are not UTF-8, would fail here.
    EXPECT_EQ(claimed->body, body);
    EXPECT_EQ(store().record(board(), "kenji")->state, RecordState::Replaying);
    EXPECT_EQ(store().claimRecord(60), std::nullopt) << "one worker at a time";
    // The verdict goes in with the claim itself, which is how the store can tell whether it still
    // fits the record and the entry.
    store().finishRecord(*claimed, true, "exit 0\nlevel 10\n");
    EXPECT_EQ(all(), (std::vector<Entry>{{"kenji", 10, true}, {"yuki", 8, false}}));
    EXPECT_EQ(store().record(board(), "kenji")->outcome, "exit 0\nlevel 10\n");
    // The same score's record again changes nothing; a higher add is unverified again.
    EXPECT_EQ(store().keepRecord(board(), "kenji", 10, "again", true, 8), RecordTaken::VerifiedAlready);
    // The refused "again" must not have replaced the text that was verified.
    EXPECT_EQ(store().record(board(), "kenji")->body, body);
    store().add(board(), "kenji", 9);
    // The lower add changes nothing, so the mark stays; only a new best clears it.
    EXPECT_EQ(all()[0], (Entry{"kenji", 10, true}));
    store().add(board(), "kenji", 12);
    EXPECT_EQ(all()[0], (Entry{"kenji", 12, false}));
    // And the new best's record replaces the old one.
    EXPECT_EQ(store().keepRecord(board(), "kenji", 12, "new", true, 8), RecordTaken::Taken);
    EXPECT_EQ(store().record(board(), "kenji")->body, "new");
}

TEST_P(ScoreStoreTest, AFailedReplayKeepsTheRecordForInspection) {
    store().add(board(), "kenji", 10);
    store().keepRecord(board(), "kenji", 10, "run", true, 8);
    auto claimed = store().claimRecord(60);
    ASSERT_TRUE(claimed);
    // A failed verdict leaves the entry, its score and the record's text in place. It sets the
    // state to Unverified and stores the reason.
    store().finishRecord(*claimed, false, "exit 3\nstderr:\n  another build\n");
    EXPECT_EQ(all(), (std::vector<Entry>{{"kenji", 10, false}}));
    EXPECT_EQ(store().record(board(), "kenji"),
              (StoredRecord{10, RecordState::Unverified, "exit 3\nstderr:\n  another build\n", "run"}));
    // A record with a verdict no longer takes up room in the queue.
    EXPECT_EQ(store().queuedRecords(), 0u);
    // The player may send the run again (after fixing a build, say): it waits once more.
    EXPECT_EQ(store().keepRecord(board(), "kenji", 10, "run", true, 8), RecordTaken::Taken);
    EXPECT_EQ(store().record(board(), "kenji")->state, RecordState::Queued);
}

TEST_P(ScoreStoreTest, LateVerdictsCannotMarkWhatMovedOn) {
    store().add(board(), "kenji", 10);
    store().keepRecord(board(), "kenji", 10, "first", true, 8);
    auto first = store().claimRecord(60);
    ASSERT_TRUE(first);
    // While it replays the player climbs and sends the new run.
    store().add(board(), "kenji", 20);
    store().keepRecord(board(), "kenji", 20, "second", true, 8);
    // This verdict is for the record of 10, which has been replaced by the one for 20, so it may
    // touch neither the new record nor the entry.
    store().finishRecord(*first, true, "level 10");
    EXPECT_EQ(all()[0], (Entry{"kenji", 20, false}));
    EXPECT_EQ(store().record(board(), "kenji")->state, RecordState::Queued) << "the newer record waits untouched";
    // A verdict for a record whose entry climbed without a new record marks nothing either.
    auto second = store().claimRecord(60);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->body, "second");
    store().add(board(), "kenji", 30);
    store().finishRecord(*second, true, "level 20");
    EXPECT_EQ(all()[0], (Entry{"kenji", 30, false}));
    // Record and entry are judged apart. The record of 20 is still the one stored, so its verdict
    // is kept, but the entry now stands at 30 and stays unmarked.
    EXPECT_EQ(store().record(board(), "kenji")->state, RecordState::Verified);
}

TEST_P(ScoreStoreTest, TheQueueIsBoundedAndServedOldestFirst) {
    for (const char* name : {"a", "b", "c", "d", "e"}) store().add(board(), name, 5);
    EXPECT_EQ(store().keepRecord(board(), "a", 5, "a1", true, 3), RecordTaken::Taken);
    EXPECT_EQ(store().keepRecord(board(), "b", 5, "b1", true, 3), RecordTaken::Taken);
    EXPECT_EQ(store().keepRecord(board(), "c", 5, "c1", true, 3), RecordTaken::Taken);
    // With a limit of 3 the fourth is turned away, and nothing of it is stored.
    EXPECT_EQ(store().keepRecord(board(), "d", 5, "d1", true, 3), RecordTaken::QueueFull);
    EXPECT_EQ(store().record(board(), "d"), std::nullopt);
    // Replacing a waiting record takes no more room; keeping one without a replay takes none.
    EXPECT_EQ(store().keepRecord(board(), "a", 5, "a2", true, 3), RecordTaken::Taken);
    EXPECT_EQ(store().keepRecord(board(), "e", 5, "e1", false, 3), RecordTaken::Taken);
    // a's second text took the place of its first and e's is not queued, so a, b and c are what
    // waits.
    EXPECT_EQ(store().queuedRecords(), 3u);
    std::string order;
    // Each claim is finished at once, so the loop ends when claimRecord finds nothing more.
    while (auto r = store().claimRecord(60)) {
        order += r->body + " ";
        store().finishRecord(*r, false, "");
    }
    // Replacing a's text also sent it to the back of the queue, so b and c are served first.
    EXPECT_EQ(order, "b1 c1 a2 ");
    EXPECT_EQ(store().keepRecord(board(), "d", 5, "d1", true, 3), RecordTaken::Taken);
}

TEST_P(ScoreStoreTest, AClaimOutlivingItsLeaseOrHandedBackIsTakenAgain) {
    store().add(board(), "kenji", 10);
    store().keepRecord(board(), "kenji", 10, "run", true, 8);
    // A worker that died: its lease has run out already.
    auto lost = store().claimRecord(-5);
    ASSERT_TRUE(lost);
    // A lease of -5 seconds ended before it began, so the next claim may take the record over
    // without waiting.
    auto again = store().claimRecord(60);
    ASSERT_TRUE(again);
    // The same serial shows it is the same record claimed again, not a second copy in the queue.
    EXPECT_EQ(again->serial, lost->serial);
    EXPECT_EQ(store().claimRecord(60), std::nullopt);
    // A stopping service hands its claim back.
    store().releaseRecord(*again);
    // Handing back puts the record in the queue without waiting for its lease to end, so the next
    // claim gets it at once.
    EXPECT_EQ(store().record(board(), "kenji")->state, RecordState::Queued);
    EXPECT_EQ(store().queuedRecords(), 1u);
    auto third = store().claimRecord(60);
    ASSERT_TRUE(third);
    store().finishRecord(*third, true, "level 10");
    EXPECT_TRUE(all()[0].verified);
    // What another process shares of it.
    auto second = store_->reopen();
    // State and mark must come from the shared data, as this store took no part in the claim.
    EXPECT_EQ(second->record(board(), "kenji")->state, RecordState::Verified);
    EXPECT_TRUE((*second->top(board(), 0, 1))[0].verified);
}

// A new kind of store joins by being listed here, and then has to pass each case above unchanged.
INSTANTIATE_TEST_SUITE_P(Stores, ScoreStoreTest, testing::Values(StoreKind::Sqlite, StoreKind::Redis),
                         [](const testing::TestParamInfo<StoreKind>& info) {
                             return std::string(scores_testing::storeKindName(info.param));
                         });
