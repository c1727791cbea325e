#include "server/RateLimiter.h"

#include <gtest/gtest.h>

using namespace scores;
using namespace std::chrono_literals;

namespace {
int allowedOf(RateLimiter& limiter, const std::string& address, int tries, RateLimiter::Clock::time_point now) {
    int n = 0;
    for (int i = 0; i < tries; ++i) n += limiter.allow(address, now) ? 1 : 0;
    return n;
}
}  // namespace

TEST(RateLimiter, ABurstThenTheRefillRate) {
    RateLimiter limiter(2, 3);
    auto t0 = RateLimiter::Clock::now();
    EXPECT_EQ(allowedOf(limiter, "10.0.0.1", 10, t0), 3);
    EXPECT_EQ(allowedOf(limiter, "10.0.0.1", 10, t0 + 250ms), 0);
    EXPECT_EQ(allowedOf(limiter, "10.0.0.1", 10, t0 + 500ms), 1);
    EXPECT_EQ(allowedOf(limiter, "10.0.0.1", 10, t0 + 1500ms), 2);
    // A long rest fills the bucket, never past the burst.
    EXPECT_EQ(allowedOf(limiter, "10.0.0.1", 10, t0 + 1h), 3);
    // A clock that seems to go back gives nothing back.
    EXPECT_EQ(allowedOf(limiter, "10.0.0.1", 10, t0), 0);
}

TEST(RateLimiter, AddressesHaveTheirOwnBuckets) {
    RateLimiter limiter(1, 2);
    auto t0 = RateLimiter::Clock::now();
    EXPECT_EQ(allowedOf(limiter, "10.0.0.1", 5, t0), 2);
    EXPECT_EQ(allowedOf(limiter, "10.0.0.2", 5, t0), 2);
    EXPECT_EQ(allowedOf(limiter, "::1", 5, t0), 2);
}

TEST(RateLimiter, ARateOfZeroLetsEverythingThrough) {
    RateLimiter limiter(0, 1);
    EXPECT_EQ(allowedOf(limiter, "10.0.0.1", 1000, RateLimiter::Clock::now()), 1000);
    EXPECT_EQ(limiter.watched(), 0u);
}

TEST(RateLimiter, WatchedAddressesStayBoundedWithoutFreeingAFlooder) {
    RateLimiter limiter(1, 2, 10);
    auto t0 = RateLimiter::Clock::now();
    EXPECT_EQ(allowedOf(limiter, "flooder", 5, t0), 2);
    for (int i = 0; i < 50; ++i) limiter.allow("passer" + std::to_string(i), t0);
    EXPECT_LE(limiter.watched(), 10u);
    // The flooder's empty bucket is not what makes room for the passers.
    EXPECT_EQ(allowedOf(limiter, "flooder", 5, t0), 0);
    // Once the passers' buckets have filled up again they are forgotten.
    EXPECT_TRUE(limiter.allow("late", t0 + 10s));
    EXPECT_LE(limiter.watched(), 3u);
}
