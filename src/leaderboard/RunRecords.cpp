/*
 * Finds the kept run record that claims a given level by reading the files of the runs folder in
 * order of preference and returning the text of the first match. Files that cannot be read or
 * parsed are passed over.
 */
#include "leaderboard/RunRecords.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "host/core/Assets.h"
#include "host/platform/RunRecord.h"

namespace leaderboard {

std::optional<std::string> findRunRecord(const std::string& dataDir, long long level) {
    namespace fs = std::filesystem;
    // An empty folder name would otherwise make the path a "runs" relative to the working
    // directory.
    if (dataDir.empty()) return std::nullopt;
    const fs::path runs = fs::path(dataDir) / "runs";
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(runs, ec)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with("run-") && name.ends_with(".record")) names.push_back(name);
    }
    // The numbers are zero-padded: the newest sorts last.
    std::sort(names.begin(), names.end(), std::greater<>());
    // Added after the sort, because in descending order "best.record" would come behind the "run-"
    // names.
    names.insert(names.begin(), "best.record");
    for (const std::string& name : names) {
        std::string err;
        auto text = host::readWholeFile((runs / name).string(), err);
        if (!text) continue;
        host::RunRecord record;
        if (host::parseRunRecord(*text, record, err) != host::RecordRefusal::None) continue;
        if (record.claimed == level) return text;
    }
    return std::nullopt;
}

}  // namespace leaderboard
