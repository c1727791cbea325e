/*
 * Puts requests through Routes over a store that throws StoreError, and checks that the caller
 * gets status 503 and no exception. A path that is wrong in itself keeps its own status, so it
 * must be turned down without help from the store.
 */
#include "server/Routes.h"

#include <gtest/gtest.h>

using namespace scores;

namespace {

// A store whose every call fails, as a full disk or a Redis gone away would.
class BrokenStore : public ScoreStore {
public:
    // Every override but close throws, so whichever store call a route makes first, it meets the
    // failure.
    bool createBoard(const BoardCodes&) override { throw StoreError("broken"); }
    std::optional<std::string> boardOfPrivateCode(std::string_view) override { throw StoreError("broken"); }
    bool add(std::string_view, std::string_view, std::int64_t) override { throw StoreError("broken"); }
    std::optional<std::vector<Entry>> top(std::string_view, int, int) override { throw StoreError("broken"); }
    RecordTaken keepRecord(std::string_view, std::string_view, std::int64_t, std::string_view, bool, std::size_t) override {
        throw StoreError("broken");
    }
    std::optional<ClaimedRecord> claimRecord(int) override { throw StoreError("broken"); }
    void finishRecord(const ClaimedRecord&, bool, std::string_view) override { throw StoreError("broken"); }
    void releaseRecord(const ClaimedRecord&) override { throw StoreError("broken"); }
    std::optional<StoredRecord> record(std::string_view, std::string_view) override { throw StoreError("broken"); }
    std::size_t queuedRecords() override { throw StoreError("broken"); }
    void close() override {}
};

}  // namespace

TEST(ScoreRoutes, AFailingStoreAnswers503AndNothingElse) {
    BrokenStore store;
    // A rate of zero switches the limiter off; with a burst of 1, these requests from one address
    // could otherwise be turned away before reaching the store.
    RateLimiter limiter(0, 1);
    Routes routes(store, limiter, {});
    BoardCodes codes = newBoardCodes();
    std::string add = "/lb/" + codes.privateCode + "/add/kenji/5";
    std::string pipe = "/lb/" + codes.publicCode + "/pipe/0/10";
    EXPECT_EQ(routes.handle(add, "10.0.0.1").status, 503);
    EXPECT_EQ(routes.handle(pipe, "10.0.0.1").status, 503);
    // This body lacks the header's other lines and would be refused by parseRecordHeader, so the
    // 503 shows that the store is asked before such a refusal is answered.
    EXPECT_EQ(routes.post("/lb/" + codes.privateCode + "/record/kenji/5", "# pocket-ronin record 1\n", "10.0.0.1").status,
              503);
    // What needs no store is still answered as ever.
    EXPECT_EQ(routes.handle("/lb/" + codes.privateCode + "/frobnicate/a/1", "10.0.0.1").status, 404);
    EXPECT_EQ(routes.handle("/lb/" + codes.publicCode + "/pipe/x/10", "10.0.0.1").status, 400);
}
