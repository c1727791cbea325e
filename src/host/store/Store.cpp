/*
 * Serves the profile from a map in memory and carries changed values to the database file. set
 * stores a value and marks its key in dirty_; commit and commitNow lead to attempt, which reopens
 * the file if needed, writes the marked keys together and unmarks them only on success. A failure
 * closes the connection and is remembered in failing_, lastError_ and nextRetry_, which hold back
 * the next commit and keep the log short. Without a file name db_ stays null and a commit merely
 * clears the marks.
 */
#include "host/store/Store.h"

#include <filesystem>
#include <vector>

#include "host/core/App.h"
#include "host/store/detail/ProfileDatabase.h"

namespace host {

namespace {
std::string profileFileIn(const std::string& dataDir) {
    return dataDir.empty() ? std::string() : dataDir + "/profile.db";
}
}  // namespace

Store::Store(App& app) : Store(app, profileFileIn(app.options().dataDir)) {}

Store::Store(App& app, std::string file) : app_(app), file_(std::move(file)) {
    if (file_.empty()) {
        app_.log().warning("profile: no data folder, so the profile lives in memory only");
        loaded_ = true;
        return;
    }
    db_ = std::make_unique<ProfileDatabase>(file_);
    openAtStart();
}

// attempt may log and ask for the time, so the app has to outlive the store.
Store::~Store() { commitNow(); }

void Store::openAtStart() {
    ProfileDatabase::OpenResult r = db_->open();
    std::string error;
    std::vector<ProfileDatabase::Row> rows;
    reportStrayJournal(r.journalMovedTo);
    if (r.ok) {
        if (r.replaced)
            app_.log().error("profile: " + file_ + " is not a valid profile database; it was moved to " + r.movedTo +
                             " and a fresh profile begins");
        if (db_->readAll(rows, error)) {
            for (auto& [k, v] : rows) values_.insert_or_assign(std::move(k), std::move(v));
            loaded_ = true;
            return;
        }
        // Closed so that the next attempt opens the file anew: with the connection left open,
        // reopen would return at its first check and the rows would stay unread.
        db_->close();
        r.error = error;
    }
    failing_ = true;
    lastError_ = r.error;
    app_.log().error("profile: cannot open " + file_ + " for writing (" + r.error +
                     "); the game goes on from memory and tries again when it saves");
    std::error_code ec;
    if (!std::filesystem::exists(file_, ec)) return;
    // With the rows in memory by this way, loaded_ keeps reopen from reading them again once the
    // file can be opened for writing.
    if (ProfileDatabase::readWithoutWriting(file_, rows, error)) {
        for (auto& [k, v] : rows) values_.insert_or_assign(std::move(k), std::move(v));
        loaded_ = true;
    } else {
        app_.log().error("profile: cannot read " + file_ + " either (" + error + ")");
    }
}

void Store::reportStrayJournal(const std::string& movedTo) {
    if (movedTo.empty()) return;
    std::string line = "profile: the write-ahead log beside ";
    line += file_;
    line += " belonged to another database; it was moved to ";
    line += movedTo;
    line += " and the profile is read from the file alone";
    app_.log().error(line);
}

void Store::appSuspended() {
    // commitNow also succeeds when nothing is pending, even with the file closed, hence the check
    // for an open one. The commit alone may still sit unsynced in the write-ahead log, which is
    // why makeDurable follows.
    if (!commitNow() || !db_ || !db_->isOpen()) return;
    std::string error;
    if (!db_->makeDurable(error)) app_.log().warning("profile: cannot sync " + file_ + " on going to the background (" + error + ")");
}

void Store::appQuit() {
    if (commitNow()) return;
    // Nothing comes after this save: say what it cost, where the player will look.
    const bool one = dirty_.size() == 1;
    std::string line = "profile: the last save, as the game quits, failed (";
    line += lastError_;
    line += "); ";
    line += std::to_string(dirty_.size());
    line += one ? " changed value since the last good save is lost" : " changed values since the last good save are lost";
    app_.log().error(line);
}

const StoredValue* Store::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

bool Store::has(std::string_view key) const { return find(key) != nullptr; }

// Types are not converted: a key holding the float 3.0 reads as 0 here, although has() is true for
// it.
int Store::getInt(std::string_view key) const {
    const StoredValue* v = find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : 0;
}

float Store::getFloat(std::string_view key) const {
    const StoredValue* v = find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : 0.0f;
}

std::string Store::getText(std::string_view key) const {
    const StoredValue* v = find(key);
    const std::string* t = v ? std::get_if<std::string>(v) : nullptr;
    return t ? *t : std::string();
}

// A change of type counts as a change, since variants holding different types are unequal: int 1
// over float 1.0 is written.
void Store::set(std::string_view key, StoredValue value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        // Rewriting the same value is common (a periodic save) and costs no disk write.
        if (it->second == value) return;
        it->second = std::move(value);
    } else {
        it = values_.emplace(std::string(key), std::move(value)).first;
    }
    dirty_.insert(it->first);
}

void Store::setInt(std::string_view key, int value) { set(key, StoredValue(value)); }
void Store::setFloat(std::string_view key, float value) { set(key, StoredValue(value)); }
void Store::setText(std::string_view key, std::string value) { set(key, StoredValue(std::move(value))); }

bool Store::commit() {
    if (dirty_.empty()) return true;
    // Only a failing store waits. After a failure at 10.0 seconds, commits before 11.0 return
    // false at once and the keys stay marked.
    if (failing_ && app_.time().realNow() < nextRetry_) return false;
    return attempt();
}

bool Store::commitNow() {
    if (dirty_.empty()) return true;
    return attempt();
}

bool Store::reopen(std::string& error) {
    if (db_->isOpen()) return true;
    ProfileDatabase::OpenResult r = db_->open();
    reportStrayJournal(r.journalMovedTo);
    if (!r.ok) {
        error = r.error;
        return false;
    }
    if (r.replaced) {
        app_.log().error("profile: " + file_ + " is not a valid profile database; it was moved to " + r.movedTo +
                         " and the profile in memory is written to a fresh file");
        // The fresh file is empty, so every key has to be written, not just the changed ones.
        for (const auto& [k, v] : values_) dirty_.insert(k);
        loaded_ = true;
    }
    if (!loaded_) {
        // The file could not be read at start: what it holds fills the keys the game has
        // not written since.
        std::vector<ProfileDatabase::Row> rows;
        std::string readError;
        if (db_->readAll(rows, readError)) {
            // try_emplace leaves a key alone that the game has already set. The added keys are not
            // marked, because the file holds them already.
            for (auto& [k, v] : rows) values_.try_emplace(std::move(k), std::move(v));
            loaded_ = true;
        }
    }
    return true;
}

bool Store::attempt() {
    if (!db_) {
        dirty_.clear();
        return true;
    }
    std::string error;
    bool ok = reopen(error);
    if (ok) {
        std::vector<std::pair<const std::string*, const StoredValue*>> rows;
        rows.reserve(dirty_.size());
        for (const auto& k : dirty_) {
            // The lookup cannot miss: set puts a key into values_ before marking it, and nothing
            // erases from that map. The pointers avoid copies and stay valid through the write.
            auto it = values_.find(k);
            rows.emplace_back(&it->first, &it->second);
        }
        ok = db_->write(rows, error);
    }
    if (ok) {
        dirty_.clear();
        ++commits_;
        if (failing_) app_.log().info("profile: saving to " + file_ + " works again");
        failing_ = false;
        lastError_.clear();
        return true;
    }
    // A connection that failed may be in any state; the next attempt starts from a new one.
    db_->close();
    // A failure that repeats with the same message is logged once, not at every retry.
    if (!failing_ || error != lastError_)
        app_.log().error("profile: saving to " + file_ + " failed (" + error +
                         "); the game goes on from memory and tries again");
    failing_ = true;
    lastError_ = error;
    nextRetry_ = app_.time().realNow() + kRetrySeconds;
    return false;
}

}  // namespace host
