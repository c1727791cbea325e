#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "host/store/Store.h"
#include "support/TestApp.h"

namespace testing_support {

// A temporary folder, removed with everything in it (permissions restored first).
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }
    // Names of the files in the folder, sorted.
    std::vector<std::string> files() const;

private:
    std::string path_;
};

// A headless app with only the store, on the profile in `dataDir` (kept between apps).
TestApp::Options storeAppOptions(const std::string& dataDir);

// The rows of a profile file read straight with SQLite, not through the store; nothing when
// the file cannot be opened or read (`error` says why).
std::optional<std::map<std::string, host::StoredValue>> readProfileFile(const std::string& file,
                                                                        std::string* error = nullptr);

// Leaves the write-ahead log of another database (a table "scores" of several pages)
// beside `profileFile`, as a copy or a restore gone wrong would. False if it could not.
bool putForeignJournal(const std::string& profileFile);

// Runs `body` in a forked copy of this process and hands back what it returned (empty for
// success) or how the child ended otherwise. For tests that need their own rlimits or user.
std::string runInChild(const std::function<std::string()>& body);

// In a child process run as root: becomes the unprivileged user "nobody", so that folder
// permissions apply. Empty on success.
std::string dropRootIfAny();

}  // namespace testing_support
