/*
 * Gives the store's tests a folder to work in, an app that runs the store, and ways to look at or
 * disturb its files from outside. Profiles are read and foreign logs made with SQLite directly, so
 * a check does not rest on the store being tested. runInChild keeps changes to a process, such as
 * its limits or user, out of the test process; dropRootIfAny is meant to be called inside it,
 * since the change of user cannot be undone.
 */
#include "support/StoreTestSupport.h"

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    char pattern[] = "/tmp/pocket-store-XXXXXX";
    if (char* d = mkdtemp(pattern)) path_ = d;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (path_.empty()) return;
    // A test may have taken away the folder's write permission, and without it the entries inside
    // could not be removed.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

std::vector<std::string> TempDir::files() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(path_, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

TestApp::Options storeAppOptions(const std::string& dataDir) {
    TestApp::Options o;
    o.gameAssets = false;
    o.dataDir = dataDir;
    o.setup = [](host::App& app) { app.addService<host::Store>(app); };
    return o;
}

std::optional<std::map<std::string, host::StoredValue>> readProfileFile(const std::string& file, std::string* error) {
    sqlite3* db = nullptr;
    auto fail = [&](const std::string& why) -> std::optional<std::map<std::string, host::StoredValue>> {
        if (error) *error = why;
        sqlite3_close(db);
        return std::nullopt;
    };
    // SQLITE_OPEN_CREATE is left out, so a missing file is an error and not a new empty database.
    // The message is copied into a string before fail closes the connection it belongs to.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return fail(sqlite3_errmsg(db));
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, value FROM profile", -1, &st, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    std::map<std::string, host::StoredValue> rows;
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        std::string key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        switch (sqlite3_column_type(st, 1)) {
            // Integers are narrowed to int and reals to float, and other column types are read as
            // text.
            case SQLITE_INTEGER: rows[key] = static_cast<int>(sqlite3_column_int64(st, 1)); break;
            case SQLITE_FLOAT: rows[key] = static_cast<float>(sqlite3_column_double(st, 1)); break;
            default: rows[key] = std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))); break;
        }
    }
    sqlite3_finalize(st);
    // The loop ends on an error as well as on the last row, and only SQLITE_DONE means that all
    // rows were read. The statement is finalized first because sqlite3_close refuses to close a
    // connection with one pending.
    if (rc != SQLITE_DONE) return fail(sqlite3_errmsg(db));
    sqlite3_close(db);
    return rows;
}

bool putForeignJournal(const std::string& profileFile) {
    const std::string other = profileFile + ".other";
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(other.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK;
    // No checkpoint, so that the log keeps every page while it is copied.
    for (const char* sql : {"PRAGMA journal_mode=WAL", "PRAGMA wal_autocheckpoint=0",
                            "CREATE TABLE scores (name TEXT, score INTEGER)",
                            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                            "INSERT INTO scores SELECT printf('player %d', i), i FROM n"})
        ok = ok && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    std::error_code ec;
    // The log is copied while the connection is open: closing the last connection moves its pages
    // into the database and deletes the log.
    if (ok) fs::copy_file(other + "-wal", profileFile + "-wal", fs::copy_options::overwrite_existing, ec);
    sqlite3_close(db);
    fs::remove(other, ec);
    fs::remove(other + "-wal", ec);
    fs::remove(other + "-shm", ec);
    return ok && !ec;
}

std::string runInChild(const std::function<std::string()>& body) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid < 0) return "fork failed";
    if (pid == 0) {
        close(fds[0]);
        std::string report = body();
        std::size_t off = 0;
        // write may take only part of a long report, so it goes on from where the last call
        // stopped.
        while (off < report.size()) {
            ssize_t n = write(fds[1], report.data() + off, report.size() - off);
            if (n <= 0) break;
            off += static_cast<std::size_t>(n);
        }
        close(fds[1]);
        // _exit skips exit handlers and the flushing of stdio buffers copied from the parent,
        // which would otherwise run or print twice.
        _exit(0);
    }
    // The parent's copy of the write end must be closed, or read would never see the end of the
    // pipe. Reading comes before waitpid so that a report larger than the pipe does not leave the
    // child blocked.
    close(fds[1]);
    std::string report;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) report.append(buf, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return "child killed by signal " + std::to_string(WTERMSIG(status)) + ": " + report;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "child exited with " + std::to_string(WEXITSTATUS(status)) + ": " + report;
    return report;
}

std::string dropRootIfAny() {
    if (geteuid() != 0) return {};
    // The group is changed first, since after setuid the process no longer has the right to change
    // it.
    if (setgid(65534) != 0 || setuid(65534) != 0) return "cannot become the user nobody";
    return {};
}

}  // namespace testing_support
