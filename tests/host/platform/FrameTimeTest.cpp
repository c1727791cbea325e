#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/platform/FrameTime.h"

namespace {

// The frame times a display's clock gives: `rate` frames a second, each frame's end a
// little early or late (a fixed pseudo-random jitter, the same every run), with a hitch
// of `hitchFrames` extra frames every `hitchEvery` frames, and from `switchAt` on a new
// rate.
struct Display {
    double rate;
    double jitter;
    int hitchEvery = 0;
    int hitchFrames = 1;
    int switchAt = -1;
    double newRate = 0;
};

std::vector<double> clockFrames(const Display& d, int frames) {
    std::vector<double> out;
    std::uint32_t noise = 12345;
    double t = 0, last = 0;
    for (int i = 0; i < frames; ++i) {
        const double rate = (d.switchAt >= 0 && i >= d.switchAt) ? d.newRate : d.rate;
        t += 1 / rate;
        if (d.hitchEvery && i % d.hitchEvery == d.hitchEvery - 1) t += d.hitchFrames / rate;
        noise = noise * 1664525u + 1013904223u;
        double stamp = t + d.jitter * ((noise >> 8) / double(1 << 24) * 2 - 1);
        out.push_back(stamp - last);
        last = stamp;
    }
    return out;
}

}  // namespace

TEST(FrameTime, ARoundedFrameTimeReadsBackFromItsTextToTheBit) {
    for (double s : {1.0 / 60, 1.0 / 144, 1.0 / 240, 0.25, 0.0010004, 0.0333335}) {
        host::RoundedFrameTime r = host::roundFrameTime(s);
        EXPECT_EQ(r.text.size(), 2u + host::kFrameTimeDecimals) << r.text;
        EXPECT_NEAR(r.seconds, s, 0.5e-6 + 1e-9) << r.text;
        float back = 0;
        ASSERT_TRUE(host::readFrameTime(r.text, back)) << r.text;
        EXPECT_EQ(back, r.seconds) << r.text;
    }
    float v = 0;
    for (const char* bad : {"", "0", "-0.01", "+0.01", "1.5", "nan", "inf", "0.01 ", "0,01"})
        EXPECT_FALSE(host::readFrameTime(bad, v)) << bad;
}

// Ten minutes on displays of several rates, steady, with hitches, and moved to another
// display: the game clock never strays from the real one by more than the slack, and the
// frame time changes seldom enough that a record of it stays small.
TEST(FrameTime, AWindowRunKeepsRealTimeOnFewFrameTimes) {
    struct Case {
        const char* what;
        Display display;
        int maxChanges;
    };
    const Case cases[] = {
        // A hitch costs two changes: its own frame, and back to the rate.
        {"60 Hz, steady", {60, 0.0003}, 20},
        {"60 Hz, a loose clock", {60, 0.0015}, 60},
        {"144 Hz, steady", {144, 0.0003}, 50},
        {"240 Hz, steady", {240, 0.0003}, 70},
        {"60 Hz, a hitch every 10 s", {60, 0.0003, 600, 2}, 2 * 60 + 20},
        {"144 Hz, a hitch every 5 s", {144, 0.0003, 720, 1}, 2 * 120 + 30},
        {"60 Hz, then moved to 144 Hz", {60, 0.0003, 0, 1, 6000, 144}, 60},
    };
    for (const Case& c : cases) {
        const int frames = static_cast<int>(600 * std::max(c.display.rate, c.display.newRate));
        host::RecordedFrameTime clock;
        double real = 0, game = 0, worst = 0;
        float last = 0;
        int changes = 0;
        for (double measured : clockFrames(c.display, frames)) {
            const host::RoundedFrameTime& dt = clock.next(measured);
            float check = 0;
            ASSERT_TRUE(host::readFrameTime(dt.text, check)) << c.what << ": " << dt.text;
            ASSERT_EQ(check, dt.seconds) << c.what << ": the frame runs on what its text says";
            if (last != 0 && dt.seconds != last) ++changes;
            last = dt.seconds;
            real += measured;
            game += dt.seconds;
            worst = std::max(worst, std::abs(real - game));
        }
        EXPECT_LE(worst, host::RecordedFrameTime::kSlack + 1e-6) << c.what;
        EXPECT_LE(changes, c.maxChanges) << c.what;
    }
}

// A stall longer than any frame may take is let go, as the clock's frames always did: the
// game slows for it instead of paying it back over the frames after it.
TEST(FrameTime, AStallIsLetGo) {
    host::RecordedFrameTime clock;
    for (int i = 0; i < 100; ++i) clock.next(1.0 / 60);
    EXPECT_FLOAT_EQ(clock.next(0.4).seconds, 0.25f);
    EXPECT_NEAR(clock.next(1.0 / 60).seconds, 1.0 / 60, 1e-6);
    EXPECT_NEAR(clock.next(1.0 / 60).seconds, 1.0 / 60, 1e-6);
}
