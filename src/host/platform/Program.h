#pragma once
#include <functional>

#include "host/platform/RunConfig.h"
#include "host/platform/RunHooks.h"

namespace host {

class App;
class ClassRegistry;

// What the game brings to the host: its classes (each with its class-wide fields, put back
// to their first values whenever an app starts).
struct GameSetup {
    std::function<void(ClassRegistry&)> registerClasses;
    // Which scenes' runs are recorded, and the holder's part in a record.
    RunHooks run;
};

// Runs the game as the command line asks: a window or a headless run, or the data check.
// Returns the process exit code. A replay (`replayFile`) exits 2 for a record that does
// not parse or is over the limits, 3 for one made by another build or on other data, both
// before anything is played.
int runProgram(const RunConfig& config, const GameSetup& game);

// The asset roots for a run: the --assets folder or the one found next to the program,
// then the folder of files generated at build time.
std::vector<std::string> assetRootsFor(const RunConfig& config);

}  // namespace host
