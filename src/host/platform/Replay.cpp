/*
 * Turns a run record on disk into the settings of the run that plays it back. prepareReplay checks
 * the file's size, its text, then its version and data, and leaves the config alone until all of
 * that holds. A refusal is printed and handed back as an exit code. The caller owns the
 * ScratchFolder and must keep it alive for the whole run, since its destructor deletes the
 * profile.
 */
#include "host/platform/Replay.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace host {

namespace {

int refuse(int code, const std::string& file, const std::string& why) {
    std::fprintf(stderr, "pocket-ronin: --replay %s: %s\n", file.c_str(), why.c_str());
    return code;
}

}  // namespace

// The path stays empty unless make() succeeded. The error code keeps a failed removal from
// throwing out of the destructor.
ScratchFolder::~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

bool ScratchFolder::make() {
    std::error_code ec;
    std::string base = std::filesystem::temp_directory_path(ec).string();
    if (ec || base.empty()) base = "/tmp";
    std::string pattern = base + "/pocket-replay-XXXXXX";
    // mkdtemp writes the real name over the X's, so it needs a writable copy ending in a zero
    // byte.
    std::vector<char> text(pattern.begin(), pattern.end());
    text.push_back('\0');
    if (!mkdtemp(text.data())) return false;
    path_ = text.data();
    return true;
}

int prepareReplay(RunConfig& config, RunRecord& record, ScratchFolder& scratch) {
    const std::string& file = config.replayFile;
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return refuse(2, file, "cannot read it: " + ec.message());
    // Refused before a byte of it is read into memory.
    if (size > kMaxRecordBytes)
        return refuse(2, file, "the record is " + std::to_string(size) + " bytes, over the limit of " +
                                   std::to_string(kMaxRecordBytes));
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) return refuse(2, file, "cannot read it");
    std::string why;
    if (parseRunRecord(text.str(), record, why) != RecordRefusal::None) return refuse(2, file, why);
    if (record.version != buildVersion())
        return refuse(3, file, "the record was made by version " + record.version + " of the game; this is version " +
                                   buildVersion());
    if (record.data != buildDataFingerprint())
        return refuse(3, file, "the record was made on other game data (data " + record.data +
                                   "); this build's data is " + buildDataFingerprint());

    config.scene = record.scene;
    config.dt = record.dt;
    // Frame 1 belongs to the start-up scene, so a record of 7200 frames plays up to frame 7201.
    config.frames = record.frames + 1;
    config.seed = record.seed;
    // A record's seed may be 0, which would otherwise mean a seed from the clock.
    config.seedGiven = true;
    config.scriptFile.clear();
    config.recordFile.clear();
    if (config.verify) {
        config.headless = true;
        config.screenshots.clear();
    }
    // Done last, so a refused record leaves no folder behind.
    if (config.dataDir.empty()) {
        if (!scratch.make()) return refuse(2, file, "cannot make a scratch profile folder");
        config.dataDir = scratch.path();
    }
    return 0;
}

}  // namespace host
