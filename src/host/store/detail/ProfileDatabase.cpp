#include "host/store/detail/ProfileDatabase.h"

#include <sqlite3.h>

#include <climits>
#include <cstdio>
#include <ctime>
#include <filesystem>

namespace host {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS profile (key TEXT PRIMARY KEY NOT NULL, value ANY NOT NULL) STRICT, WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO profile (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, value FROM profile";

std::string messageOf(sqlite3* db, int rc) {
    if (db) return sqlite3_errmsg(db);
    return sqlite3_errstr(rc);
}

bool isNotADatabase(int primary) { return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT; }

// prepare()'s answer when the write-ahead log beside the file is another database's.
constexpr int kForeignJournal = -1;

// Runs a statement that returns at most one interesting text (a pragma's answer).
int execText(sqlite3* db, const char* sql, std::string* answer) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
        if (answer) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            *answer = t ? reinterpret_cast<const char*>(t) : "";
        }
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool hasProfileTable(sqlite3* db) {
    std::string count;
    return execText(db, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'profile'", &count) ==
               SQLITE_OK &&
           count == "1";
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    return stamp;
}

bool readRows(sqlite3* db, std::vector<ProfileDatabase::Row>& out, std::string& error) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, kSelectAll, -1, &st, nullptr);
    if (rc != SQLITE_OK) {
        error = messageOf(db, rc);
        return false;
    }
    std::vector<ProfileDatabase::Row> rows;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const unsigned char* k = sqlite3_column_text(st, 0);
        if (!k) continue;
        std::string key(reinterpret_cast<const char*>(k), static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        switch (sqlite3_column_type(st, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(st, 1);
                // Only 32-bit values are ever written; anything wider was put there by hand.
                if (v < INT_MIN || v > INT_MAX) continue;
                rows.emplace_back(std::move(key), StoredValue(static_cast<int>(v)));
                break;
            }
            case SQLITE_FLOAT:
                rows.emplace_back(std::move(key), StoredValue(static_cast<float>(sqlite3_column_double(st, 1))));
                break;
            case SQLITE_TEXT: {
                const unsigned char* t = sqlite3_column_text(st, 1);
                std::string text(t ? reinterpret_cast<const char*>(t) : "",
                                 static_cast<std::size_t>(sqlite3_column_bytes(st, 1)));
                rows.emplace_back(std::move(key), StoredValue(std::move(text)));
                break;
            }
            default:
                break;  // blobs and nulls are none of the store's types
        }
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_DONE) {
        error = messageOf(db, rc);
        return false;
    }
    out = std::move(rows);
    return true;
}

std::string uriPath(const std::string& path) {
    std::string out = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02x", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

bool readFrom(const std::string& name, int flags, std::vector<ProfileDatabase::Row>& out, std::string& error) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    bool ok = rc == SQLITE_OK && readRows(db, out, error);
    if (rc != SQLITE_OK) error = messageOf(db, rc);
    sqlite3_close(db);
    return ok;
}

}  // namespace

ProfileDatabase::ProfileDatabase(std::string path) : path_(std::move(path)) {}

ProfileDatabase::~ProfileDatabase() { close(); }

void ProfileDatabase::close() {
    if (upsert_) sqlite3_finalize(upsert_);
    upsert_ = nullptr;
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

int ProfileDatabase::prepare(std::string& error) {
    // A file that is not there yet holds nothing to lose, so setting it up (WAL mode, the
    // table) goes unsynced: the first save then takes all of it to the disk in one sync.
    std::error_code sizeEc;
    const bool fresh = std::filesystem::file_size(path_, sizeEc) == 0 || sizeEc;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    auto fail = [&](int code) {
        error = messageOf(db_, code);
        return code & 0xff;
    };
    if (rc != SQLITE_OK) return fail(rc);
    sqlite3_extended_result_codes(db_, 1);
    // Closing the last connection copies the write-ahead log into the file. Until the file
    // and its log are known to be sound, a close must not: it would write another
    // database's pages, or damaged ones, over the profile.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    std::error_code walEc;
    const bool journal = std::filesystem::file_size(path_ + "-wal", walEc) > 0 && !walEc;
    // The log beside the file decides what the file holds; if it belongs to another
    // database the profile seems gone (or damaged) while the file alone still holds it.
    auto foreignJournal = [&](int code, const std::string& why) {
        if (journal && fileAloneHoldsProfile()) {
            error = "the write-ahead log beside it belongs to another database (" + why + ")";
            return kForeignJournal;
        }
        return code;
    };
    // Another copy of the game holding the file must not stall a frame for long.
    sqlite3_busy_timeout(db_, 20);
    if (fresh && (rc = execText(db_, "PRAGMA synchronous=OFF", nullptr)) != SQLITE_OK) return fail(rc);
    std::string mode;
    if ((rc = execText(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) {
        int code = fail(rc);
        return isNotADatabase(code) ? foreignJournal(code, error) : code;
    }
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file is read-only";
        return SQLITE_READONLY;
    }
    if (mode != "wal") {
        error = "the file cannot be put in WAL mode (it stays in '" + mode + "')";
        return SQLITE_CANTOPEN;
    }
    std::string check;
    if ((rc = execText(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) {
        int code = fail(rc);
        return isNotADatabase(code) ? foreignJournal(code, error) : code;
    }
    if (check != "ok") {
        error = "the file is damaged (" + check + ")";
        return foreignJournal(SQLITE_CORRUPT, error);
    }
    if (!hasProfileTable(db_) && foreignJournal(0, "it has no profile table") == kForeignJournal) return kForeignJournal;
    if ((rc = execText(db_, kCreateTable, nullptr)) != SQLITE_OK) return fail(rc);
    // A commit goes to the write-ahead log without waiting for the disk: a frame's save then
    // costs no sync (on a phone's flash that is a wait of tens of milliseconds every few
    // seconds of play). The log is synced before each checkpoint and the file after it, at
    // going to the background and at quitting (makeDurable, close). A crash of the game
    // loses nothing committed; a crash of the machine between those points can lose the
    // commits since the last one, never the file's consistency.
    if ((rc = execText(db_, "PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr)) != SQLITE_OK) return fail(rc);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return 0;
}

ProfileDatabase::OpenResult ProfileDatabase::open() {
    OpenResult r;
    if (db_) {
        r.ok = true;
        return r;
    }
    int code = prepare(r.error);
    if (code == kForeignJournal) {
        close();
        if (!moveJournalAside(r.journalMovedTo, r.error)) return r;
        r.error.clear();
        code = prepare(r.error);
    }
    if (code == 0) {
        r.ok = true;
        return r;
    }
    close();
    if (!isNotADatabase(code)) return r;
    if (!moveAside(r.movedTo, r.error)) return r;
    r.replaced = true;
    r.error.clear();
    if (prepare(r.error) != 0) {
        close();
        return r;
    }
    r.ok = true;
    return r;
}

bool ProfileDatabase::fileAloneHoldsProfile() const {
    // Immutable: the file is read as it lies, without its log, locks or the index beside it.
    sqlite3* db = nullptr;
    bool holds = false;
    if (sqlite3_open_v2((uriPath(path_) + "?immutable=1").c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                        nullptr) == SQLITE_OK) {
        std::string check;
        holds = execText(db, "PRAGMA quick_check", &check) == SQLITE_OK && check == "ok" && hasProfileTable(db);
    }
    sqlite3_close(db);
    return holds;
}

bool ProfileDatabase::moveJournalAside(std::string& movedTo, std::string& error) {
    namespace fs = std::filesystem;
    std::string base = path_ + "-wal.stray-" + timeStamp();
    std::error_code ec;
    std::string target = base;
    for (int n = 1; fs::exists(target, ec) && n < 100; ++n) target = base + "-" + std::to_string(n);
    fs::rename(path_ + "-wal", target, ec);
    if (ec) {
        error = "the write-ahead log beside the file belongs to another database and cannot be moved aside: " +
                ec.message();
        return false;
    }
    // The index of that log is no use to the file either.
    std::error_code shmEc;
    fs::remove(path_ + "-shm", shmEc);
    movedTo = target;
    return true;
}

bool ProfileDatabase::moveAside(std::string& movedTo, std::string& error) {
    namespace fs = std::filesystem;
    std::string base = path_ + ".broken-" + timeStamp();
    std::error_code ec;
    std::string target = base;
    for (int n = 1; fs::exists(target, ec) && n < 100; ++n) target = base + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        error = "the file is not a valid database and cannot be moved aside: " + ec.message();
        return false;
    }
    // A journal beside a broken file belongs to it, not to the fresh profile; an empty one
    // (made by the look at the file just now) and the log's index hold nothing of it.
    std::error_code sideEc;
    if (fs::file_size(path_ + "-wal", sideEc) > 0 && !sideEc)
        fs::rename(path_ + "-wal", target + "-wal", sideEc);
    else
        fs::remove(path_ + "-wal", sideEc);
    fs::remove(path_ + "-shm", sideEc);
    movedTo = target;
    return true;
}

bool ProfileDatabase::readAll(std::vector<Row>& out, std::string& error) {
    if (!db_) {
        error = "the file is not open";
        return false;
    }
    return readRows(db_, out, error);
}

bool ProfileDatabase::makeDurable(std::string& error) {
    if (!db_) {
        error = "the file is not open";
        return false;
    }
    int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        error = sqlite3_errmsg(db_);
        return false;
    }
    return true;
}

bool ProfileDatabase::write(const std::vector<std::pair<const std::string*, const StoredValue*>>& rows,
                            std::string& error) {
    if (!db_) {
        error = "the file is not open";
        return false;
    }
    auto fail = [&](int rc) {
        error = messageOf(db_, rc);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    for (const auto& [key, value] : rows) {
        sqlite3_reset(upsert_);
        sqlite3_bind_text(upsert_, 1, key->data(), static_cast<int>(key->size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(value))
            sqlite3_bind_int(upsert_, 2, *i);
        else if (const float* f = std::get_if<float>(value))
            sqlite3_bind_double(upsert_, 2, static_cast<double>(*f));
        else {
            const std::string& t = std::get<std::string>(*value);
            sqlite3_bind_text(upsert_, 2, t.data(), static_cast<int>(t.size()), SQLITE_STATIC);
        }
        rc = sqlite3_step(upsert_);
        sqlite3_reset(upsert_);
        if (rc != SQLITE_DONE) return fail(rc);
    }
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return true;
}

bool ProfileDatabase::readWithoutWriting(const std::string& path, std::vector<Row>& out, std::string& error) {
    if (readFrom(path, SQLITE_OPEN_READONLY, out, error)) return true;
    // A WAL file without its shared-memory index cannot be read where that index cannot be
    // made; the main file alone then holds the last checkpointed profile.
    return readFrom(uriPath(path) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, out, error);
}

}  // namespace host
