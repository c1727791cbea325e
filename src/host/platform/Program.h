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

// The asset roots for a run: the `assets` folder next to the program (an install), else
// the folders listed in the file kAssetFolderList next to it, one a line, relative to the
// program's folder unless absolute (a build tree: the data, then the files the build made
// from it). --assets replaces the first of them.
std::vector<std::string> assetRootsFor(const RunConfig& config);

inline constexpr const char* kAssetFolderList = "asset-folders.txt";

}  // namespace host
