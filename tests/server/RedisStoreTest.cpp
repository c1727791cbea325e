#include "server/RedisStore.h"

#include <gtest/gtest.h>

#include "support/ScoreServiceSupport.h"

using namespace scores;
using scores_testing::RedisServer;

namespace {
// Calls `fn` once more when the first try fails: the first call after Redis went away
// finds its pooled connection broken, the next one connects afresh.
template <typename Fn>
auto secondTry(Fn fn) {
    try {
        return fn();
    } catch (const StoreError&) {
        return fn();
    }
}
}  // namespace

TEST(RedisStore, APasswordIsSentWhenGiven) {
    RedisServer redis(0, {"--requirepass", "kumo-no-ue"});
    if (!redis.ready()) {
        if (scores_testing::redisRequired()) FAIL() << redis.problem();
        GTEST_SKIP() << redis.problem();
    }
    EXPECT_THROW(RedisStore("127.0.0.1", redis.port(), 1, "wrong"), StoreError);
    // Without one, the first command is refused.
    EXPECT_THROW(RedisStore("127.0.0.1", redis.port(), 1), StoreError);
    RedisStore store("127.0.0.1", redis.port(), 1, "kumo-no-ue");
    BoardCodes codes = newBoardCodes();
    EXPECT_TRUE(store.createBoard(codes));
    EXPECT_TRUE(store.add(codes.publicCode, "kenji", 5));
}

TEST(RedisStore, NoRedisIsAStoreErrorNotAHang) {
    EXPECT_THROW(RedisStore("127.0.0.1", scores_testing::freePort()), StoreError);
}

TEST(RedisStore, ARedisThatGoesAwayFailsCallsAndARestartedOneServesAgain) {
    auto redis = std::make_unique<RedisServer>();
    if (!redis->ready()) {
        if (scores_testing::redisRequired()) FAIL() << redis->problem();
        GTEST_SKIP() << redis->problem();
    }
    const int port = redis->port();
    RedisStore store("127.0.0.1", port, 2);
    BoardCodes codes = newBoardCodes();
    ASSERT_TRUE(store.createBoard(codes));
    EXPECT_TRUE(store.add(codes.publicCode, "kenji", 5));

    redis.reset();
    EXPECT_THROW(store.add(codes.publicCode, "kenji", 6), StoreError);
    EXPECT_THROW(store.top(codes.publicCode, 0, 10), StoreError);

    // A Redis restarted without its data knows neither the board nor the scripts.
    redis = std::make_unique<RedisServer>(port);
    ASSERT_TRUE(redis->ready()) << redis->problem();
    EXPECT_EQ(secondTry([&] { return store.top(codes.publicCode, 0, 10); }), std::nullopt);
    EXPECT_TRUE(store.createBoard(codes));
    EXPECT_TRUE(store.add(codes.publicCode, "kenji", 6));
    EXPECT_EQ(store.top(codes.publicCode, 0, 10), (std::vector<Entry>{{"kenji", 6}}));
}
