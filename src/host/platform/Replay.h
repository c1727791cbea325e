#pragma once
#include <string>

#include "host/platform/RunConfig.h"
#include "host/platform/RunRecord.h"

namespace host {

// A temporary profile folder for a replay, removed with it.
class ScratchFolder {
public:
    ScratchFolder() = default;
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Makes the folder; false when it cannot be made.
    bool make();
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Reads `config.replayFile` and turns `config` into the run that plays it back: its scene,
// frame time and frames, headless for --verify, a scratch profile unless --data-dir gives
// one. Returns 0, or the exit code of a refusal (printed on stderr): 2 for a record that
// cannot be read, does not parse or is over the limits, 3 for one of another version or
// other game data.
int prepareReplay(RunConfig& config, RunRecord& record, ScratchFolder& scratch);

}  // namespace host
