/*
 * Runs timed repeats and coroutines on behalf of behaviours. Each run() goes through the timers
 * and then the routines, so a routine's condition sees what a timer changed in the same pass.
 * Entries share their owner's life token, which is checked before the owner pointer is used.
 * Stopping and cancelling only mark an entry; the sweep at the end of each pass erases it.
 */
#include "host/core/Scheduler.h"

#include <algorithm>

#include "host/core/Behaviour.h"
#include "host/core/GameTime.h"
#include "host/core/Log.h"

namespace host {

struct Scheduler::RoutineEntry {
    Routine routine;
    Behaviour* owner = nullptr;
    std::shared_ptr<LifeToken> life;
    std::string name;
    std::uint64_t lastResumedFrame = 0;
    bool stopped = false;
};

struct Scheduler::Repeater {
    Behaviour* owner = nullptr;
    std::shared_ptr<LifeToken> life;
    std::function<void()> fn;
    double next = 0;
    float period = 0;
    std::string name;
    bool cancelled = false;
};

namespace {
template <class T>
void eraseIf(std::vector<T>& v, auto pred) {
    v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}
}  // namespace

Scheduler::Scheduler(const GameTime& time, Log& log) : time_(time), log_(log) {}

Scheduler::~Scheduler() = default;

void Scheduler::start(Behaviour& owner, Routine routine, std::string name) {
    if (!routine.valid() || !owner.alive()) return;
    auto entry = std::make_unique<RoutineEntry>();
    entry->routine = std::move(routine);
    entry->owner = &owner;
    entry->life = owner.life();
    entry->name = std::move(name);
    // Must be set before the first resume, because a WaitSeconds reads the clock as it is awaited.
    entry->routine.handle().promise().clock = &time_;
    RoutineEntry& r = *entry;
    routines_.push_back(std::move(entry));
    // Like any call, a routine runs at once up to its first wait.
    resume(r);
}

// Marks rather than erases, since a routine may stop itself and its frame must not be destroyed
// while it runs. An empty name stops all of the owner's routines.
void Scheduler::stop(Behaviour& owner, std::string_view name) {
    for (auto& r : routines_)
        if (r->owner == &owner && r->life->alive && (name.empty() || r->name == name)) r->stopped = true;
}

void Scheduler::repeat(Behaviour& owner, std::function<void()> fn, float delay, float period, std::string name) {
    auto r = std::make_unique<Repeater>();
    r->owner = &owner;
    r->life = owner.life();
    r->fn = std::move(fn);
    r->next = time_.now() + std::max(0.0f, delay);
    r->period = period;
    r->name = std::move(name);
    repeaters_.push_back(std::move(r));
}

void Scheduler::cancelRepeats(Behaviour& owner, std::string_view name) {
    for (auto& r : repeaters_)
        if (r->owner == &owner && (name.empty() || r->name == name)) r->cancelled = true;
}

void Scheduler::run() {
    runTimers();
    runRoutines();
}

void Scheduler::runTimers() {
    const double now = time_.now();
    for (std::size_t i = 0; i < repeaters_.size(); ++i) {
        Repeater& r = *repeaters_[i];
        if (r.cancelled || !r.life->alive || !r.owner->running()) continue;
        if (now + 1e-9 < r.next) continue;
        r.next += r.period;
        // Missed calls are not made up. With next 1.0 and period 0.5, a pass at 1.2 sets 1.5, but
        // one at 1.7 sets 2.2. A period of zero or less fires on every pass.
        if (r.period <= 0 || r.next <= now) r.next = now + std::max(0.0f, r.period);
        r.fn();
    }
    eraseIf(repeaters_, [](const std::unique_ptr<Repeater>& r) { return r->cancelled || !r->life->alive; });
}

void Scheduler::runRoutines() {
    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& r = *routines_[i];
        if (r.stopped || r.routine.finished() || !r.life->alive) continue;
        // Keeps a routine to one resume a frame, counting the run inside start(). It must precede
        // ready(), which counts down for WaitFrames: a wait of 3 begun in frame 10 ends in frame
        // 13, and stands still while the owner is not running.
        if (r.lastResumedFrame == time_.frame() || !r.owner->running()) continue;
        auto& promise = r.routine.handle().promise();
        if (promise.ready && !promise.ready()) continue;
        resume(r);
    }
    eraseIf(routines_, [](const std::unique_ptr<RoutineEntry>& r) {
        return r->stopped || r->routine.finished() || !r->life->alive;
    });
}

void Scheduler::resume(RoutineEntry& r) {
    auto h = r.routine.handle();
    // Cleared before resuming, because the next co_await stores its own condition during the call.
    h.promise().ready = nullptr;
    r.lastResumedFrame = time_.frame();
    h.resume();
    if (!h.promise().failure) return;
    try {
        std::rethrow_exception(h.promise().failure);
    } catch (const std::exception& e) {
        log_.error("routine '" + r.name + "' on '" + r.owner->object().path() + "' failed: " + e.what());
    } catch (...) {
        log_.error("routine '" + r.name + "' on '" + r.owner->object().path() + "' failed");
    }
    h.promise().failure = nullptr;
    r.stopped = true;
}

void Scheduler::forgetTheDead() {
    eraseIf(repeaters_, [](const std::unique_ptr<Repeater>& r) { return !r->life->alive; });
    eraseIf(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return !r->life->alive; });
}

void Scheduler::clear() {
    routines_.clear();
    repeaters_.clear();
}

}  // namespace host

namespace host {

// Only repeaters need moving; a WaitSeconds allows for the clock's moves itself. With -100, a
// repeat due at 102 becomes due at 2.
void Scheduler::shiftClock(double seconds) {
    for (auto& r : repeaters_) r->next += seconds;
}

}  // namespace host
