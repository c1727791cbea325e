#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace host {

class App;

using RunValues = std::vector<std::pair<std::string, std::string>>;

// What the game tells the host about its recorded runs (RunRecorder). Any hook may be
// missing: without isRunScene nothing is recorded.
struct RunHooks {
    // The scene just loaded is one whose runs are recorded (an endless arena).
    std::function<bool(App&)> isRunScene;
    // The run in the current scene has ended (its end screen is up).
    std::function<bool(App&)> runOver;
    // Puts back the game's class-wide values that would carry over into the run.
    std::function<void(App&)> resetRun;
    // The holder's values a run starts from, as KEY=VALUE text (no spaces, no '#').
    std::function<RunValues(App&)> holderValues;
    // Sets them from a record; false, saying why, for a value that does not fit.
    std::function<bool(App&, const RunValues&, std::string&)> setHolderValues;
    // The level the run has reached and the high score now.
    std::function<long long(App&)> level;
    std::function<long long(App&)> highscore;
};

}  // namespace host
