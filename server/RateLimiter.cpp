/*
 * Decides for each address whether one more add may pass. A bucket is refilled only when its
 * address comes back, from the time passed since; no timer runs. One mutex covers the buckets and
 * the sweep time.
 */
#include "server/RateLimiter.h"

#include <algorithm>

namespace scores {

// A burst below 1 could never hold the whole token an add costs, so it is raised to 1.
RateLimiter::RateLimiter(double perSecond, double burst, std::size_t maxAddresses)
    : perSecond_(perSecond), burst_(std::max(1.0, burst)), maxAddresses_(maxAddresses) {}

bool RateLimiter::allow(const std::string& address, Clock::time_point now) {
    if (perSecond_ <= 0) return true;
    std::lock_guard lock(mutex_);
    auto it = buckets_.find(address);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxAddresses_) forgetFullBuckets(now);
        if (buckets_.size() >= maxAddresses_) return true;
        // A new bucket starts full and pays for this add: a burst of 5 leaves 4.
        buckets_.emplace(address, Bucket{burst_ - 1, now});
        return true;
    }
    Bucket& b = it->second;
    double seconds = std::chrono::duration<double>(now - b.last).count();
    if (seconds > 0) {
        // At 1 per second, 0.4 tokens become 2.4 after two seconds, and this add leaves 1.4.
        b.tokens = std::min(burst_, b.tokens + seconds * perSecond_);
        b.last = now;
    }
    bool ok = b.tokens >= 1;
    if (ok) b.tokens -= 1;
    // After `b` is done with: the sweep may forget it.
    if (now - lastSweep_ > std::chrono::seconds(60)) forgetFullBuckets(now);
    return ok;
}

std::size_t RateLimiter::watched() const {
    std::lock_guard lock(mutex_);
    return buckets_.size();
}

void RateLimiter::forgetFullBuckets(Clock::time_point now) {
    lastSweep_ = now;
    // A bucket that would be full by now behaves exactly like a new one.
    std::erase_if(buckets_, [&](const auto& entry) {
        const Bucket& b = entry.second;
        return b.tokens + std::chrono::duration<double>(now - b.last).count() * perSecond_ >= burst_;
    });
}

}  // namespace scores
