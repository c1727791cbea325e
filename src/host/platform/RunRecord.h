#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// One recorded run: an input script whose first lines, all comments, say what the run
// starts from, so that `--script` reads the whole file and `--replay` plays it back:
//
//   # pocket-ronin record 1
//   # version 0.1
//   # data 3f2a...            (the data fingerprint of the build that made it)
//   # seed 8841201            (the random source is seeded with it as the arena comes in)
//   # dt 0.016666668          (the frame time of the run's first frame, and of every
//                              frame after it until a dt line says otherwise)
//   # scene Endless
//   # frames 7200             (frames of the run, after the one the arena came in)
//   # start ammo=10 coin=100 guns=3,4 ...   (the holder's values; one line or several)
//   # claimed 12              (the level the recording game saw at the end)
//   2 key down d
//   340 dt 0.016701           (a window run's frame time from frame 340 on)
//   ...
//
// Event lines count frames as a replay does: frame 1 is the start-up scene's, the arena
// comes in at its end, and the run's frames are 2 to frames + 1.
struct RunRecord {
    std::string version;
    std::string data;
    std::uint64_t seed = 0;
    float dt = 0;
    std::string scene;
    std::uint64_t frames = 0;
    std::vector<std::pair<std::string, std::string>> start;
    long long claimed = 0;
    // The event lines, as a script.
    std::string events;

    const std::string* startValue(std::string_view key) const;
};

// A record is outside input (it comes from players): these bound what a replay takes on.
inline constexpr std::size_t kMaxRecordBytes = 1 << 20;
inline constexpr double kMaxRecordSeconds = 3600;
// The shortest frame time a record may run on (a 1000 Hz display): with kMaxRecordSeconds
// it bounds the frames of a replay.
inline constexpr float kMinRecordFrameTime = 0.001f;

enum class RecordRefusal { None, Malformed, TooLarge, TooLong };

// Reads a whole record: the header, then the events (which must parse as a script and
// stay within the run's frames). Refuses one over kMaxRecordBytes before reading it, and
// one whose frames take more than kMaxRecordSeconds at their frame times (its dt, and its
// dt lines from their frames on). `error` says why.
RecordRefusal parseRunRecord(std::string_view text, RunRecord& out, std::string& error);

// The record's text: the header, then `eventLines` ("<frame> <event>"), one a line.
std::string writeRunRecord(const RunRecord& record);

// For a fuzz target: reads `text` as a record; one that is taken must write back to a text
// that reads as the same record. False only when that fails (a fault to report).
bool runRecordHolds(std::string_view text);

// The version of this build and the fingerprint of the data it was built with (made at
// build time, see tools/fingerprint/).
const char* buildVersion();
const char* buildDataFingerprint();

// The whole number of frames a record at `dt` may hold.
std::uint64_t maxRecordFrames(float dt);

}  // namespace host
