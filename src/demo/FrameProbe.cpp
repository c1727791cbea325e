/*
 * Sends the frame hooks' lines through one filter that can fall silent, while the quit and ping
 * lines bypass it.
 */
#include "demo/FrameProbe.h"

namespace demo {

void FrameProbe::created() {
    ++Created;
    line("created");
}

void FrameProbe::start() { line("start"); }

void FrameProbe::fixedUpdate() {
    if (LogPhysics) line("physics step");
}

void FrameProbe::update() {
    ++framesSeen_;
    line("frame");
}

void FrameProbe::lateUpdate() { line("late frame"); }

void FrameProbe::appQuit() { log(Label + " app quit"); }

void FrameProbe::Ping() { log(Label + " ping"); }

// With Frames at 2, the third update raises the count to 3 and is the first line held back.
bool FrameProbe::quiet() const { return Frames > 0 && framesSeen_ > Frames; }

void FrameProbe::line(const char* hook) const {
    if (!quiet()) log(Label + " " + hook);
}

}  // namespace demo
