#pragma once
#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace scores {

// A token bucket for each address: `burst` adds at once, refilled at `perSecond`. A rate
// of 0 or less lets everything through. Buckets that have filled up again are forgotten,
// and when more than `maxAddresses` are still being watched, new addresses pass unwatched
// rather than evicting the busiest ones (a flood of fresh addresses cannot free a flooder).
class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    RateLimiter(double perSecond, double burst, std::size_t maxAddresses = 100000);

    // Takes a token for `address`; false when its bucket is empty.
    bool allow(const std::string& address, Clock::time_point now = Clock::now());

    std::size_t watched() const;

private:
    struct Bucket {
        double tokens;
        Clock::time_point last;
    };
    void forgetFullBuckets(Clock::time_point now);

    double perSecond_;
    double burst_;
    std::size_t maxAddresses_;
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
    Clock::time_point lastSweep_{};
};

}  // namespace scores
