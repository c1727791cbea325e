#pragma once
#include <functional>

#include "host/platform/RunConfig.h"

namespace host {

class App;
class ClassRegistry;

// What the game brings to the host: its classes (each with its class-wide fields, put back
// to their first values whenever an app starts).
struct GameSetup {
    std::function<void(ClassRegistry&)> registerClasses;
};

// Runs the game as the command line asks: a window or a headless run, or the data check.
// Returns the process exit code.
int runProgram(const RunConfig& config, const GameSetup& game);

// The asset roots for a run: the --assets folder or the one found next to the program,
// then the folder of files generated at build time.
std::vector<std::string> assetRootsFor(const RunConfig& config);

}  // namespace host
