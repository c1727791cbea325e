#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct ScreenshotRequest {
    std::uint64_t frame = 0;
    std::string file;
};

// How the program runs, from its command line. The end-to-end checks and benchmarks use
// the same options.
struct RunConfig {
    bool headless = false;
    bool check = false;
    std::string scene;            // loaded after the start-up scene's first frame
    std::uint64_t frames = 0;     // 0: run until quit
    std::optional<float> dt;      // fixed frame time instead of the clock
    std::uint64_t seed = 0;       // 0: from the clock
    bool seedGiven = false;
    std::string dataDir;          // profile and logs; default the platform's preference folder
    std::string assetsDir;        // data folder; default found next to the program
    std::string scriptFile;       // input events by frame
    std::vector<ScreenshotRequest> screenshots;
    std::string logFile;
    bool verbose = false;         // log lines to the console too
    std::string recordFile;       // also write each arena run's record here
    std::string replayFile;       // play this run record back from its start state
    bool verify = false;          // with replayFile: headless, as fast as it goes, print the outcome
};

}  // namespace host
