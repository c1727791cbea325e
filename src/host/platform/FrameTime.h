#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

// Frame times as a run record writes them: seconds with a fixed number of decimals. The
// recording game runs each frame on the value it writes, read back from that same text,
// and a replay reads the text the same way, so both run on the same float to the bit.
inline constexpr int kFrameTimeDecimals = 6;

struct RoundedFrameTime {
    float seconds = 0;
    std::string text;  // "0.016667"
};

// `seconds` rounded to kFrameTimeDecimals.
RoundedFrameTime roundFrameTime(double seconds);

// A frame time: a finite number of seconds above 0 and at most 1, the whole text.
bool readFrameTime(std::string_view text, float& out);

// The frame times a window run in a recorded arena runs on. The clock's own frame times
// jitter by a little every frame, and a record that wrote each of them would fill up with
// frame-time lines (a 144 Hz display for ten minutes is 86400 frames); so the run keeps one
// frame time, the display's rate as measured, for as long as the game clock stays within
// kSlack (a quarter of a 60 Hz frame) of the real one. When it drifts further, one frame takes up the difference and
// the rate is measured again from all the frames since it was last set; a single long
// frame (a hitch) is paid for in the frame it happens, and kNewRateFrames of them in a row
// are a new rate (another display, vsync turned off). The game keeps real time, to within
// kSlack, at any display rate.
class RecordedFrameTime {
public:
    static constexpr double kSlack = 0.004;
    static constexpr int kNewRateFrames = 8;
    static constexpr double kShortest = 0.001;
    static constexpr double kLongest = 0.25;

    // The frame time for a frame that `measured` seconds of the clock went by in.
    const RoundedFrameTime& next(double measured);

private:
    void newRate(double measured);

    bool started_ = false;
    RoundedFrameTime rate_;
    RoundedFrameTime frame_;
    double owed_ = 0;      // real time the game clock is behind by
    double measured_ = 0;  // clock time of the frames since the rate was set ...
    std::uint64_t count_ = 0;  // ... and how many there were
    int offFrames_ = 0;    // hitches in a row
};

}  // namespace host
