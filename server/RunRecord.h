#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace scores {

// A recorded run as the game sends it: a text file whose first lines are comments (the
// header below), then its input script. The service reads only the header; the replay
// itself is the game's business.
//
//   # pocket-ronin record 1
//   # version <game version>
//   # data <hex digest of the game's data>
//   # seed <n>
//   # dt <seconds a frame>
//   # scene <scene>
//   # frames <n>
//   # start <key>=<value> ...     (may be left out; the game writes six values a line,
//                                   so there may be several)
//   # claimed <level>
inline constexpr std::size_t kMaxRecordBytes = 1024 * 1024;
// Longer runs are refused before any replay: an hour at the record's frame time already
// costs a worker minutes.
inline constexpr double kMaxRecordSeconds = 3600;

struct RecordHeader {
    std::string version;
    std::string data;
    std::uint64_t seed = 0;
    double dt = 0;
    std::string scene;
    std::uint64_t frames = 0;
    // The start values of every start line, in order, one space between.
    std::string start;
    std::int64_t claimed = 0;
};

// The header of `record`, or nothing when a line is missing, repeated or does not parse,
// or the run is longer than kMaxRecordSeconds at its frame time (`why` says which).
// Comment lines of other keys are passed over, so that a newer game may add some.
std::optional<RecordHeader> parseRecordHeader(std::string_view record, std::string* why = nullptr);

}  // namespace scores
