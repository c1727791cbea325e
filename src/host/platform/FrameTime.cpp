#include "host/platform/FrameTime.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace host {

RoundedFrameTime roundFrameTime(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", kFrameTimeDecimals, seconds);
    RoundedFrameTime r;
    r.text = text;
    if (!readFrameTime(r.text, r.seconds)) r.seconds = 0;
    return r;
}

bool readFrameTime(std::string_view text, float& out) {
    if (text.empty() || text.front() == '+' || text.front() == '-') return false;
    float v = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (err != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || !(v > 0) || v > 1)
        return false;
    out = v;
    return true;
}

void RecordedFrameTime::newRate(double measured) {
    rate_ = roundFrameTime(std::clamp(measured, kShortest, kLongest));
    measured_ = 0;
    count_ = 0;
    offFrames_ = 0;
    started_ = true;
}

const RoundedFrameTime& RecordedFrameTime::next(double measured) {
    if (!started_) newRate(measured);
    const double wanted = measured + owed_;
    auto pay = [&](double seconds) {
        frame_ = roundFrameTime(std::clamp(seconds, kShortest, kLongest));
        owed_ = wanted - frame_.seconds;
        // Past the bounds (a stall) the rest is let go, as the clock's own frames drop a stall.
        if (std::abs(owed_) > kSlack) owed_ = 0;
    };
    // A frame far from the rate that the time owed does not even out: a hitch, paid in
    // full in its own frame and left out of the rate, or the first of a new rate.
    if (std::abs(measured - rate_.seconds) > kSlack && std::abs(wanted - rate_.seconds) > kSlack) {
        if (++offFrames_ < kNewRateFrames) {
            pay(wanted);
            return frame_;
        }
        newRate(measured);
    }
    offFrames_ = 0;
    measured_ += measured;
    ++count_;
    if (std::abs(wanted - rate_.seconds) <= kSlack) {
        frame_ = rate_;
        owed_ = wanted - rate_.seconds;
        return frame_;
    }
    // The game clock drifted from the real one: this frame takes up the difference, and
    // the frames since the rate was set say it better than the first of them did.
    pay(wanted);
    rate_ = roundFrameTime(std::clamp(measured_ / static_cast<double>(count_), kShortest, kLongest));
    return frame_;
}

}  // namespace host
