#include "host/core/Routine.h"

#include "host/core/GameTime.h"

namespace host {

std::suspend_always Routine::promise_type::await_transform(WaitSeconds w) {
    if (!clock) {
        ready = nullptr;
        return {};
    }
    const GameTime* c = clock;
    double until = c->now() + static_cast<double>(w.seconds);
    ready = [c, until, moved = c->moved()] { return c->now() >= until + (c->moved() - moved); };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitFrames w) {
    // The first check comes in the next frame, so one frame of waiting needs no counting.
    auto left = std::make_shared<int>(w.frames);
    ready = [left] { return --*left <= 0; };
    return {};
}

std::suspend_always Routine::promise_type::await_transform(WaitUntil w) {
    ready = std::move(w.condition);
    if (!ready) ready = [] { return true; };
    return {};
}

}  // namespace host
