#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "host/core/Service.h"
#include "host/store/StoredValue.h"

namespace host {

class App;
class ProfileDatabase;

// The player's profile: typed values under text keys, kept in one SQLite file in the
// data folder. Reads come from memory; a missing key, or a key holding another type,
// reads as 0, 0.0 or "". Every write of a frame is visible at once and reaches the file
// at the end of that frame in one transaction, so a save made of many writes is never
// half-kept. Going to the background and quitting commit before they return.
//
// When the file cannot be written (a full disk, a read-only folder, an I/O error) the
// failure is logged, the game goes on with the values in memory and the store tries again
// at a later commit; the file keeps its last good state. A file that is not a valid
// database is moved aside with a time stamp and a fresh profile begins.
class Store : public Service {
public:
    // The profile file "profile.db" in the app's data folder (memory only without one).
    explicit Store(App& app);
    // The profile in `file`; an empty name keeps it in memory only.
    Store(App& app, std::string file);
    ~Store() override;
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    bool has(std::string_view key) const;
    int getInt(std::string_view key) const;
    float getFloat(std::string_view key) const;
    std::string getText(std::string_view key) const;
    // Every value by key, written or not (tests compare whole profiles).
    const std::map<std::string, StoredValue, std::less<>>& values() const { return values_; }

    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void setText(std::string_view key, std::string value);

    // Writes what changed since the last commit to the file in one transaction. True when
    // nothing is left pending. After a failure the next attempts wait a moment, except the
    // ones at quitting and going to the background.
    bool commit();
    std::size_t pendingCount() const { return dirty_.size(); }
    // Commits that reached the file.
    std::uint64_t commitCount() const { return commits_; }
    // Whether the last attempt to write the file failed.
    bool failing() const { return failing_; }
    const std::string& file() const { return file_; }

    void frameEnd() override { commit(); }
    // The last save; its failure is logged as an error, since nothing retries it.
    void appQuit() override;
    // Going to the background commits and makes the profile durable: the system may end
    // the game there without another word.
    void appSuspended() override;

    // Seconds before a failed commit is tried again at a frame's end.
    static constexpr double kRetrySeconds = 1.0;

private:
    void openAtStart();
    void reportStrayJournal(const std::string& movedTo);
    bool reopen(std::string& error);
    bool commitNow();
    bool attempt();
    void set(std::string_view key, StoredValue value);
    const StoredValue* find(std::string_view key) const;

    App& app_;
    std::string file_;
    std::unique_ptr<ProfileDatabase> db_;
    std::map<std::string, StoredValue, std::less<>> values_;
    std::set<std::string, std::less<>> dirty_;
    // Whether the file's rows are in memory (false after a start that could not read it).
    bool loaded_ = false;
    bool failing_ = false;
    std::string lastError_;
    double nextRetry_ = 0;
    std::uint64_t commits_ = 0;
};

}  // namespace host
