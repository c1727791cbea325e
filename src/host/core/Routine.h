#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

namespace host {

class GameTime;

// Waits for this many seconds of game time (frozen while the time scale is 0).
struct WaitSeconds {
    float seconds = 0;
};
// Waits for this many frames; 1 means "carry on next frame".
struct WaitFrames {
    int frames = 1;
};
// Waits until the condition holds; it is checked once a frame.
struct WaitUntil {
    std::function<bool()> condition;
};

// Something still under way, such as a web request: anything pointer-like whose target
// says done(). `co_await request` waits for it and hands the request back.
template <class P>
concept PendingWork = requires(const P& p) {
    { p->done() } -> std::convertible_to<bool>;
};

// A routine that runs across frames: a C++ coroutine returning Routine, driven by the
// host once a frame and ended with the behaviour that started it.
class Routine {
public:
    struct promise_type {
        // Null while runnable; otherwise says whether the wait is over.
        std::function<bool()> ready;
        const GameTime* clock = nullptr;
        std::exception_ptr failure;

        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        // A routine does nothing until the host starts it.
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { failure = std::current_exception(); }

        std::suspend_always await_transform(WaitSeconds w);
        std::suspend_always await_transform(WaitFrames w);
        std::suspend_always await_transform(WaitUntil w);

        template <PendingWork P>
        auto await_transform(P pending) {
            ready = [p = pending] { return static_cast<bool>(p->done()); };
            struct Awaiter {
                P value;
                bool await_ready() const noexcept { return false; }
                void await_suspend(std::coroutine_handle<>) const noexcept {}
                P await_resume() { return std::move(value); }
            };
            return Awaiter{std::move(pending)};
        }
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { destroy(); }

    bool valid() const { return static_cast<bool>(handle_); }
    bool finished() const { return !handle_ || handle_.done(); }
    std::coroutine_handle<promise_type> handle() const { return handle_; }

private:
    explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
    void destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    std::coroutine_handle<promise_type> handle_;
};

}  // namespace host
