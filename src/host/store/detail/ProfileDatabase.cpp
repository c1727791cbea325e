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
    // Another copy of the game holding the file must not stall a frame for long.
    sqlite3_busy_timeout(db_, 20);
    if (fresh && (rc = execText(db_, "PRAGMA synchronous=OFF", nullptr)) != SQLITE_OK) return fail(rc);
    std::string mode;
    if ((rc = execText(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
    if (sqlite3_db_readonly(db_, "main") == 1) {
        error = "the file is read-only";
        return SQLITE_READONLY;
    }
    if (mode != "wal") {
        error = "the file cannot be put in WAL mode (it stays in '" + mode + "')";
        return SQLITE_CANTOPEN;
    }
    std::string check;
    if ((rc = execText(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
    if (check != "ok") {
        error = "the file is damaged (" + check + ")";
        return SQLITE_CORRUPT;
    }
    if ((rc = execText(db_, kCreateTable, nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = execText(db_, "PRAGMA synchronous=FULL", nullptr)) != SQLITE_OK) return fail(rc);
    if ((rc = sqlite3_prepare_v2(db_, kUpsert, -1, &upsert_, nullptr)) != SQLITE_OK) return fail(rc);
    return 0;
}

ProfileDatabase::OpenResult ProfileDatabase::open() {
    OpenResult r;
    if (db_) {
        r.ok = true;
        return r;
    }
    int code = prepare(r.error);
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

bool ProfileDatabase::moveAside(std::string& movedTo, std::string& error) {
    namespace fs = std::filesystem;
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::string base = path_ + ".broken-" + stamp;
    std::error_code ec;
    std::string target = base;
    for (int n = 1; fs::exists(target, ec) && n < 100; ++n) target = base + "-" + std::to_string(n);
    fs::rename(path_, target, ec);
    if (ec) {
        error = "the file is not a valid database and cannot be moved aside: " + ec.message();
        return false;
    }
    // A journal beside a broken file belongs to it, not to the fresh profile.
    for (const char* side : {"-wal", "-shm"}) {
        std::error_code sideEc;
        if (fs::exists(path_ + side, sideEc)) fs::rename(path_ + side, target + side, sideEc);
    }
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
