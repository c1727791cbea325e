/*
 * Keeps boards, best scores and recorded runs in one SQLite file, through two connections: writer_
 * under writeMutex_ and reader_ under readMutex_, so that reads need not wait for a commit under
 * way. Score adds gather in a queue and are committed in batches by one of the calling threads,
 * while the changes to recorded runs each take a transaction of their own through
 * writeTransaction(). A recorded run goes from keepRecord() to claimRecord() and on to
 * finishRecord() or releaseRecord(), tied together by its serial. After close() both connections
 * are gone and the other calls throw StoreError.
 */
#include "server/SqliteStore.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <map>

namespace scores {

namespace {

// How long a statement waits for a lock that another connection or process holds before it fails.
constexpr int kBusyTimeoutMs = 5000;

// Run at every start, so each statement must do no harm when repeated. IF NOT EXISTS leaves an
// existing table in its old shape: a column added here also needs a step in the constructor, as
// verified_score has. scores_by_rank follows the order top() reads in, and records_waiting serves
// the search for the oldest queued record.
constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS boards(
    id INTEGER PRIMARY KEY,
    public_code TEXT NOT NULL UNIQUE,
    private_digest TEXT NOT NULL UNIQUE,
    next_reach INTEGER NOT NULL DEFAULT 1,
    created TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))
) STRICT;
CREATE TABLE IF NOT EXISTS scores(
    board INTEGER NOT NULL REFERENCES boards(id),
    name TEXT NOT NULL,
    score INTEGER NOT NULL,
    reached INTEGER NOT NULL,
    verified_score INTEGER,
    PRIMARY KEY(board, name)
) STRICT, WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS scores_by_rank ON scores(board, score DESC, reached);
CREATE TABLE IF NOT EXISTS records(
    board INTEGER NOT NULL REFERENCES boards(id),
    name TEXT NOT NULL,
    serial INTEGER NOT NULL UNIQUE,
    score INTEGER NOT NULL,
    state TEXT NOT NULL,
    lease_until INTEGER NOT NULL DEFAULT 0,
    outcome TEXT NOT NULL DEFAULT '',
    body BLOB NOT NULL,
    received TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now')),
    PRIMARY KEY(board, name)
) STRICT;
CREATE INDEX IF NOT EXISTS records_waiting ON records(state, serial);
)";

// An entry is verified while the score its record verified is still its best: a higher
// add changes `score` and leaves `verified_score` behind, with no step of its own.
constexpr const char* kVerifiedColumn = "verified_score";

// Wall-clock time, because leases are stored in the file and compared by other processes and after
// restarts, where a steady clock's readings would mean nothing.
std::int64_t unixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// Call it before the connection is closed or used again, since SQLite keeps only the latest error
// message. A null db is what a failed open leaves when there was no memory for the connection.
std::string describe(sqlite3* db, const std::string& what) {
    std::string out = what;
    out += ": ";
    out += db ? sqlite3_errmsg(db) : "out of memory";
    return out;
}

}  // namespace

// One connection and its prepared statements, made once and reset after each use.
struct SqliteStore::Connection {
    sqlite3* db = nullptr;
    // Keyed by the whole SQL text, so values belong in bound parameters: SQL built around a value
    // would add a statement for each one.
    std::map<std::string, sqlite3_stmt*> statements;

    explicit Connection(const std::string& file) {
        int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        // SQLite usually hands back a connection even when opening fails, and it must be closed.
        // The destructor does not run for a constructor that throws, so that happens here, after
        // the message has been read from it.
        if (rc != SQLITE_OK) {
            std::string what = "cannot open ";
            what += file;
            std::string message = describe(db, what);
            sqlite3_close(db);
            db = nullptr;
            throw StoreError(message);
        }
        sqlite3_busy_timeout(db, kBusyTimeoutMs);
        // Errors now carry detail above their low byte, so a comparison with a basic code has to
        // mask the result first, as createBoard() does.
        sqlite3_extended_result_codes(db, 1);
    }
    ~Connection() {
        // Statements go before their connection: sqlite3_close refuses to close one that still has
        // any.
        for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
        if (db) sqlite3_close(db);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const char* sql) {
        char* error = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
            std::string message = "the store refused a statement: ";
            // The text is copied into the message before sqlite3_free releases it; freeing a null
            // pointer does nothing.
            message += error ? error : sqlite3_errmsg(db);
            sqlite3_free(error);
            throw StoreError(message);
        }
    }

    // The statement for `sql`, reset and with its parameters cleared.
    sqlite3_stmt* statement(const std::string& sql) {
        auto it = statements.find(sql);
        if (it == statements.end()) {
            sqlite3_stmt* stmt = nullptr;
            if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK)
                throw StoreError(describe(db, "cannot prepare a statement"));
            it = statements.emplace(sql, stmt).first;
        }
        // Resetting on the way out of the cache also covers a statement whose last use ended in an
        // exception. A reset alone keeps the old parameters, hence the second call. Asking for the
        // same SQL again restarts the same statement, so finish with its rows first.
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }

    void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
        // SQLITE_TRANSIENT makes SQLite copy the bytes, so a caller may pass a temporary, as
        // createBoard() does with the digest. The length is given, so the text needs no
        // terminating zero.
        sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }

    // Steps once; true for a row, false when done, StoreError otherwise.
    bool step(sqlite3_stmt* stmt) {
        int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        throw StoreError(describe(db, "the store failed"));
    }

    void bindBlob(sqlite3_stmt* stmt, int index, std::string_view bytes) {
        // A record's body has to be bound as a blob: its table is STRICT, and a BLOB column there
        // refuses text.
        sqlite3_bind_blob64(stmt, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT);
    }

    std::string columnBlob(sqlite3_stmt* stmt, int column) {
        auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        // SQLite returns null for an empty blob as well as for NULL, and both become an empty
        // string. The bytes are copied because the pointer lasts only until the next step or
        // reset.
        return bytes ? std::string(bytes, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
    }

    std::string columnText(sqlite3_stmt* stmt, int column) {
        // The text is fetched before its size, so that the size counts the bytes of this UTF-8
        // form.
        auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
    }
};

SqliteStore::SqliteStore(const std::string& file) {
    writer_ = std::make_unique<Connection>(file);
    sqlite3_stmt* mode = writer_->statement("PRAGMA journal_mode = WAL");
    if (!writer_->step(mode) || writer_->columnText(mode, 0) != "wal") {
        std::string message = "cannot switch ";
        message += file;
        message += " to WAL";
        throw StoreError(message);
    }
    sqlite3_reset(mode);
    // FULL syncs the log at each commit, which add() relies on when it reports a score as
    // recorded. Foreign keys are a setting of the connection, not of the file, so they are turned
    // on at each opening.
    writer_->exec("PRAGMA synchronous = FULL; PRAGMA foreign_keys = ON;");
    writer_->exec(kSchema);
    // A file made before entries could be verified gains the column (once, whichever
    // process opens it first).
    writer_->exec("BEGIN IMMEDIATE");
    // The check and the ALTER share one write transaction: a second process opening the file waits
    // at BEGIN IMMEDIATE and then finds the column there.
    bool hasColumn = false;
    sqlite3_stmt* info = writer_->statement("SELECT 1 FROM pragma_table_info('scores') WHERE name = ?1");
    writer_->bindText(info, 1, kVerifiedColumn);
    hasColumn = writer_->step(info);
    sqlite3_reset(info);
    if (!hasColumn) writer_->exec("ALTER TABLE scores ADD COLUMN verified_score INTEGER");
    writer_->exec("COMMIT");
    // Opened last, when the file is in WAL mode and has its tables. It keeps SQLite's default
    // settings, as it only runs SELECTs.
    reader_ = std::make_unique<Connection>(file);
}

SqliteStore::~SqliteStore() { close(); }

bool SqliteStore::createBoard(const BoardCodes& codes) {
    std::lock_guard lock(writeMutex_);
    if (!writer_) throw StoreError("the store is closed");
    sqlite3_stmt* s = writer_->statement("INSERT INTO boards(public_code, private_digest) VALUES(?1, ?2)");
    writer_->bindText(s, 1, codes.publicCode);
    writer_->bindText(s, 2, codeDigest(codes.privateCode));
    // Stepped directly and not through step(), because a broken constraint is an answer here and
    // not a failure of the store.
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    if (rc == SQLITE_DONE) return true;
    // The low byte is the basic code: a UNIQUE violation arrives as 2067, and 2067 & 0xFF is 19,
    // SQLITE_CONSTRAINT. Either code being taken ends here.
    if ((rc & 0xFF) == SQLITE_CONSTRAINT) return false;
    throw StoreError(describe(writer_->db, "cannot record a board"));
}

std::optional<std::string> SqliteStore::boardOfPrivateCode(std::string_view privateCode) {
    // Computed before the lock, so that other readers do not wait for it.
    std::string digest = codeDigest(privateCode);
    std::lock_guard lock(readMutex_);
    if (!reader_) throw StoreError("the store is closed");
    sqlite3_stmt* s = reader_->statement("SELECT public_code, private_digest FROM boards WHERE private_digest = ?1");
    reader_->bindText(s, 1, digest);
    std::optional<std::string> board;
    if (reader_->step(s) && sameCode(reader_->columnText(s, 1), digest)) board = reader_->columnText(s, 0);
    // A SELECT left unreset after a row keeps its read transaction open, which would hold reader_
    // to an old view of the file and keep the WAL from being folded back completely.
    sqlite3_reset(s);
    return board;
}

bool SqliteStore::add(std::string_view publicCode, std::string_view name, std::int64_t score) {
    // Adds arriving together share one transaction, and so one sync to the disk: the
    // first caller to find nobody committing commits everything queued so far, the others
    // wait for the commit that holds their add. Each still hears only after its add is on
    // the disk.
    PendingAdd me{std::string(publicCode), std::string(name), score, false, false, nullptr};
    std::unique_lock lock(queueMutex_);
    queue_.push_back(&me);
    while (!me.done) {
        // Say A commits alone while B and C arrive and wait. When A is done, B may wake first and
        // commit both B and C; C then wakes, finds itself done and leaves.
        if (committing_) {
            committed_.wait(lock);
            continue;
        }
        committing_ = true;
        // The oldest adds go first. With more than kMaxBatch waiting, the committing caller's own
        // add may be left out, and then it goes round the loop again.
        std::size_t n = std::min(queue_.size(), kMaxBatch);
        std::vector<PendingAdd*> batch(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
        // The commit runs without queueMutex_, so new adds can queue up meanwhile and form the
        // next batch; committing_ keeps a second caller from starting one.
        lock.unlock();
        commitBatch(batch);
        lock.lock();
        for (PendingAdd* a : batch) a->done = true;
        committing_ = false;
        // All are woken, since some waiters have their answer and one of the others has to become
        // the next committer.
        committed_.notify_all();
    }
    if (me.error) std::rethrow_exception(me.error);
    return me.improved;
}

// A StoreError is put into the adds and not thrown, because the committing caller must get back to
// add() to mark the whole batch done and wake its waiters.
void SqliteStore::commitBatch(const std::vector<PendingAdd*>& batch) {
    std::lock_guard lock(writeMutex_);
    try {
        if (!writer_) throw StoreError("the store is closed");
        Connection& c = *writer_;
        c.exec("BEGIN IMMEDIATE");
        try {
            for (PendingAdd* a : batch) a->improved = addInTransaction(c, *a);
            c.exec("COMMIT");
        } catch (const StoreError&) {
            // Called directly, since exec() would throw if the rollback failed and hide the first
            // error. A failed BEGIN does not come here, having nothing to undo.
            sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
            throw;
        }
    } catch (const StoreError&) {
        // Nothing of the batch was kept; every add in it hears so.
        for (PendingAdd* a : batch) {
            // An add handled before the failure may already say it improved; the rollback undid
            // that.
            a->improved = false;
            a->error = std::current_exception();
        }
    }
}

bool SqliteStore::addInTransaction(Connection& c, const PendingAdd& a) {
    // Every add takes the board's next reach number, so that of two equal scores the one
    // recorded first keeps the lower number and ranks first.
    sqlite3_stmt* s =
        c.statement("UPDATE boards SET next_reach = next_reach + 1 WHERE public_code = ?1 RETURNING id, next_reach");
    c.bindText(s, 1, a.board);
    // An unknown board counts as no improvement and leaves the rest of the batch to go on.
    if (!c.step(s)) {
        sqlite3_reset(s);
        return false;
    }
    sqlite3_int64 board = sqlite3_column_int64(s, 0);
    // RETURNING gives the value after the increment: a new board starts at 1, so its first add
    // gets 2 and the next 3. An add that does not improve uses up a number too, which leaves gaps
    // but keeps the order.
    sqlite3_int64 reached = sqlite3_column_int64(s, 1);
    c.step(s);
    sqlite3_reset(s);
    // One statement covers a first score and a better one. With 500 stored, an add of 500 or less
    // fails the WHERE and keeps both score and reached, so sqlite3_changes gives 0 and the name's
    // rank is not lost.
    sqlite3_stmt* u = c.statement(
        "INSERT INTO scores(board, name, score, reached) VALUES(?1, ?2, ?3, ?4) "
        "ON CONFLICT(board, name) DO UPDATE SET score = excluded.score, reached = excluded.reached "
        "WHERE excluded.score > scores.score");
    sqlite3_bind_int64(u, 1, board);
    c.bindText(u, 2, a.name);
    sqlite3_bind_int64(u, 3, a.score);
    sqlite3_bind_int64(u, 4, reached);
    c.step(u);
    bool improved = sqlite3_changes(c.db) > 0;
    sqlite3_reset(u);
    return improved;
}

std::optional<std::vector<Entry>> SqliteStore::top(std::string_view publicCode, int from, int count) {
    std::lock_guard lock(readMutex_);
    if (!reader_) throw StoreError("the store is closed");
    Connection& c = *reader_;
    sqlite3_stmt* b = c.statement("SELECT id FROM boards WHERE public_code = ?1");
    c.bindText(b, 1, publicCode);
    // No such board gives nothing, while a board without scores gives an empty list further down.
    if (!c.step(b)) return std::nullopt;
    sqlite3_int64 board = sqlite3_column_int64(b, 0);
    sqlite3_reset(b);
    // IS yields 0 for an entry never verified, whose verified_score is NULL. An entry verified at
    // 500 and then raised to 600 compares 500 with 600 and reads as unverified. A from of 10 with
    // a count of 5 gives ranks 11 to 15.
    sqlite3_stmt* s = c.statement(
        "SELECT name, score, verified_score IS score FROM scores WHERE board = ?1 ORDER BY score DESC, reached "
        "LIMIT ?2 OFFSET ?3");
    sqlite3_bind_int64(s, 1, board);
    sqlite3_bind_int(s, 2, count);
    sqlite3_bind_int(s, 3, from);
    std::vector<Entry> out;
    while (c.step(s)) out.push_back({c.columnText(s, 0), sqlite3_column_int64(s, 1), sqlite3_column_int(s, 2) != 0});
    sqlite3_reset(s);
    return out;
}

// The return type is deduced from the body, so this definition has to stand above the methods that
// call it. The result is held in a variable, so work must return a value even when it has nothing
// to say.
template <typename Work>
auto SqliteStore::writeTransaction(Work&& work) {
    std::lock_guard lock(writeMutex_);
    if (!writer_) throw StoreError("the store is closed");
    Connection& c = *writer_;
    // Takes the write lock at once, so that what work reads cannot be changed by another process
    // before it writes.
    c.exec("BEGIN IMMEDIATE");
    try {
        auto result = work(c);
        c.exec("COMMIT");
        return result;
    } catch (...) {
        // A failed COMMIT comes here as well as a failure in work. The direct call ignores a
        // rollback error, and the caller gets the first exception.
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

RecordTaken SqliteStore::keepRecord(std::string_view publicCode, std::string_view name, std::int64_t score,
                                    std::string_view body, bool queue, std::size_t maxQueued) {
    return writeTransaction([&](Connection& c) {
        sqlite3_stmt* e = c.statement(
            "SELECT s.board, s.score FROM scores s JOIN boards b ON b.id = s.board WHERE b.public_code = ?1 AND "
            "s.name = ?2");
        c.bindText(e, 1, publicCode);
        c.bindText(e, 2, name);
        bool found = c.step(e);
        sqlite3_int64 board = found ? sqlite3_column_int64(e, 0) : 0;
        // The scores must be equal: a record for 500 is turned away once the name's best is 600,
        // and also while its best is still 400.
        bool best = found && sqlite3_column_int64(e, 1) == score;
        sqlite3_reset(e);
        if (!best) return RecordTaken::NoSuchEntry;

        sqlite3_stmt* r = c.statement("SELECT state, score FROM records WHERE board = ?1 AND name = ?2");
        sqlite3_bind_int64(r, 1, board);
        c.bindText(r, 2, name);
        std::optional<RecordState> old;
        std::int64_t oldScore = 0;
        if (c.step(r)) {
            old = recordStateNamed(c.columnText(r, 0));
            oldScore = sqlite3_column_int64(r, 1);
        }
        sqlite3_reset(r);
        // Only a verified record of this same score stays. One verified at a lower score gives way
        // to the record of the new best.
        if (old == RecordState::Verified && oldScore == score) return RecordTaken::VerifiedAlready;
        // A name already queued swaps its record without making the queue longer, so the limit
        // does not apply to it. With maxQueued at 2 and two waiting, a third name gets QueueFull,
        // but either of the two may send a new record. The count and the insert share the
        // transaction, so the limit holds between processes.
        if (queue && old != RecordState::Queued) {
            sqlite3_stmt* n = c.statement("SELECT count(*) FROM records WHERE state = 'queued'");
            c.step(n);
            auto waiting = static_cast<std::size_t>(sqlite3_column_int64(n, 0));
            sqlite3_reset(n);
            if (waiting >= maxQueued) return RecordTaken::QueueFull;
        }
        // Rows are replaced, never deleted, so the highest serial only grows: a worker
        // holding an older one can tell that its record was replaced.
        sqlite3_stmt* u = c.statement(
            "INSERT INTO records(board, name, serial, score, state, body) "
            "VALUES(?1, ?2, (SELECT coalesce(max(serial), 0) + 1 FROM records), ?3, ?4, ?5) "
            "ON CONFLICT(board, name) DO UPDATE SET serial = excluded.serial, score = excluded.score, "
            "state = excluded.state, lease_until = 0, outcome = '', body = excluded.body, received = excluded.received");
        sqlite3_bind_int64(u, 1, board);
        c.bindText(u, 2, name);
        sqlite3_bind_int64(u, 3, score);
        // A replacement takes a new serial, so a queued record that is replaced moves to the back
        // of the line.
        c.bindText(u, 4, recordStateName(queue ? RecordState::Queued : RecordState::Kept));
        c.bindBlob(u, 5, body);
        c.step(u);
        sqlite3_reset(u);
        return RecordTaken::Taken;
    });
}

std::optional<ClaimedRecord> SqliteStore::claimRecord(int leaseSeconds) {
    std::int64_t now = unixSeconds();
    return writeTransaction([&](Connection& c) -> std::optional<ClaimedRecord> {
        // Picks the lowest serial among queued records and those whose lease ran out. Claimed at
        // 1000 for 60 seconds, a record has lease_until 1060 and may be taken again from 1061. Its
        // serial stays the same when it is taken again.
        sqlite3_stmt* s = c.statement(
            "UPDATE records SET state = 'replaying', lease_until = ?1 WHERE serial = (SELECT serial FROM records "
            "WHERE state = 'queued' OR (state = 'replaying' AND lease_until < ?2) ORDER BY serial LIMIT 1) "
            "RETURNING (SELECT public_code FROM boards WHERE id = board), name, score, serial, body");
        sqlite3_bind_int64(s, 1, now + leaseSeconds);
        sqlite3_bind_int64(s, 2, now);
        std::optional<ClaimedRecord> out;
        if (c.step(s)) {
            out = ClaimedRecord{c.columnText(s, 0), c.columnText(s, 1), sqlite3_column_int64(s, 2),
                                sqlite3_column_int64(s, 3), c.columnBlob(s, 4)};
            // Steps past the one returned row so that the UPDATE runs to its end before the
            // COMMIT.
            c.step(s);
        }
        sqlite3_reset(s);
        return out;
    });
}

void SqliteStore::finishRecord(const ClaimedRecord& record, bool verified, std::string_view outcome) {
    writeTransaction([&](Connection& c) {
        // Matches nothing when a newer record took a new serial, or when the record is no longer
        // being replayed, so a second verdict for the same claim changes nothing.
        sqlite3_stmt* s = c.statement(
            "UPDATE records SET state = ?2, outcome = ?3, lease_until = 0 WHERE serial = ?1 AND state = 'replaying'");
        sqlite3_bind_int64(s, 1, record.serial);
        c.bindText(s, 2, recordStateName(verified ? RecordState::Verified : RecordState::Unverified));
        c.bindText(s, 3, outcome);
        c.step(s);
        // Read at once, because the next writing statement on this connection overwrites the
        // count.
        bool ours = sqlite3_changes(c.db) > 0;
        sqlite3_reset(s);
        if (ours && verified) {
            // The score condition covers a name that improved during the replay: a verdict for 500
            // finds the entry at 600 and leaves it alone. The board comes from the record's row,
            // since the claim carries only the public code.
            sqlite3_stmt* v = c.statement(
                "UPDATE scores SET verified_score = score WHERE board = (SELECT board FROM records WHERE serial = ?1) "
                "AND name = ?2 AND score = ?3");
            sqlite3_bind_int64(v, 1, record.serial);
            c.bindText(v, 2, record.name);
            sqlite3_bind_int64(v, 3, record.score);
            c.step(v);
            sqlite3_reset(v);
        }
        return true;
    });
}

void SqliteStore::releaseRecord(const ClaimedRecord& record) {
    writeTransaction([&](Connection& c) {
        // The serial is untouched, so the record returns to its old place, ahead of those that
        // came later. The queue limit is not checked here.
        sqlite3_stmt* s = c.statement(
            "UPDATE records SET state = 'queued', lease_until = 0 WHERE serial = ?1 AND state = 'replaying'");
        sqlite3_bind_int64(s, 1, record.serial);
        c.step(s);
        sqlite3_reset(s);
        return true;
    });
}

std::optional<StoredRecord> SqliteStore::record(std::string_view publicCode, std::string_view name) {
    std::lock_guard lock(readMutex_);
    if (!reader_) throw StoreError("the store is closed");
    Connection& c = *reader_;
    sqlite3_stmt* s = c.statement(
        "SELECT r.score, r.state, r.outcome, r.body FROM records r JOIN boards b ON b.id = r.board "
        "WHERE b.public_code = ?1 AND r.name = ?2");
    c.bindText(s, 1, publicCode);
    c.bindText(s, 2, name);
    std::optional<StoredRecord> out;
    // A state name that recordStateNamed() does not know is read as Kept.
    if (c.step(s))
        out = StoredRecord{sqlite3_column_int64(s, 0), recordStateNamed(c.columnText(s, 1)).value_or(RecordState::Kept),
                           c.columnText(s, 2), c.columnBlob(s, 3)};
    sqlite3_reset(s);
    return out;
}

std::size_t SqliteStore::queuedRecords() {
    std::lock_guard lock(readMutex_);
    if (!reader_) throw StoreError("the store is closed");
    // Records being replayed are not counted, even when their lease has run out and claimRecord()
    // would take them.
    sqlite3_stmt* s = reader_->statement("SELECT count(*) FROM records WHERE state = 'queued'");
    reader_->step(s);
    auto n = static_cast<std::size_t>(sqlite3_column_int64(s, 0));
    sqlite3_reset(s);
    return n;
}

void SqliteStore::close() {
    // Takes both mutexes together without risk of deadlock, and so waits for the read and the
    // write under way.
    std::scoped_lock lock(writeMutex_, readMutex_);
    // The reader goes first, so that it cannot hold back the checkpoint. A second call, such as
    // the destructor's after an explicit close(), finds both pointers empty and does nothing.
    reader_.reset();
    if (writer_) {
        // Folds the WAL back into the file, so that what is left is one complete file.
        sqlite3_exec(writer_->db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        writer_.reset();
    }
}

}  // namespace scores
