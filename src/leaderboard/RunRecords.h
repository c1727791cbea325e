#pragma once
#include <optional>
#include <string>

namespace leaderboard {

// The record of the run that reached `level`, from the data folder's runs/ (the best run's
// own copy first, then the newest of the kept runs): the text the score service replays to
// verify the score. None when no kept record claims that level or it does not read.
std::optional<std::string> findRunRecord(const std::string& dataDir, long long level);

}  // namespace leaderboard
