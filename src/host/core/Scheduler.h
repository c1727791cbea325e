#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Routine.h"

namespace host {

class Behaviour;
class GameTime;
class Log;
struct LifeToken;

// The routines and repeating timers of the running behaviours. Both belong to a
// behaviour and end with it; both pause while it does not take part in the game.
class Scheduler {
public:
    Scheduler(const GameTime& time, Log& log);
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Runs the routine at once up to its first wait, then once a frame.
    void start(Behaviour& owner, Routine routine, std::string name);
    // Every routine of owner, or those started under `name`.
    void stop(Behaviour& owner, std::string_view name);
    std::size_t routineCount() const { return routines_.size(); }

    // Calls `fn` after `delay` seconds of game time and then every `period` seconds.
    void repeat(Behaviour& owner, std::function<void()> fn, float delay, float period, std::string name);
    void cancelRepeats(Behaviour& owner, std::string_view name);

    // Once a frame: the timers that are due, then the routines whose wait is over.
    void run();
    // Drops the routines and timers of behaviours that are gone.
    void forgetTheDead();
    void clear();
    // The game clock moved by `seconds`: repeating timers keep the time they had left.
    void shiftClock(double seconds);

private:
    struct RoutineEntry;
    struct Repeater;
    void resume(RoutineEntry& r);
    void runTimers();
    void runRoutines();

    const GameTime& time_;
    Log& log_;
    std::vector<std::unique_ptr<RoutineEntry>> routines_;
    std::vector<std::unique_ptr<Repeater>> repeaters_;
};

}  // namespace host
