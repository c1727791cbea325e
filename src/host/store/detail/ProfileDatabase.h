#pragma once
#include <string>
#include <utility>
#include <vector>

#include "host/store/StoredValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace host {

// The SQLite file behind the store: one table of typed values under text keys, written in
// WAL mode with full syncs so that a commit either reaches the disk whole or not at all.
class ProfileDatabase {
public:
    using Row = std::pair<std::string, StoredValue>;

    struct OpenResult {
        bool ok = false;
        // The file was not a valid database: it now lies at `movedTo` and this one is new.
        bool replaced = false;
        std::string movedTo;
        // A write-ahead log of another database lay beside the file (a copy gone wrong, a
        // restore from a backup): it now lies at `journalMovedTo`, the file is read alone.
        std::string journalMovedTo;
        std::string error;
    };

    explicit ProfileDatabase(std::string path);
    ~ProfileDatabase();
    ProfileDatabase(const ProfileDatabase&) = delete;
    ProfileDatabase& operator=(const ProfileDatabase&) = delete;

    // Opens the file for reading and writing, creating it when missing.
    OpenResult open();
    bool isOpen() const { return db_ != nullptr; }
    void close();

    bool readAll(std::vector<Row>& out, std::string& error);
    // Every row written in one transaction; on failure none of them is kept.
    // Folds the write-ahead log into the file, syncing both: what was committed then
    // survives a crash of the machine too. A reader holding the file leaves it for later.
    bool makeDurable(std::string& error);
    bool write(const std::vector<std::pair<const std::string*, const StoredValue*>>& rows, std::string& error);

    // Reads a file this process may not write (a read-only folder), without changing it.
    static bool readWithoutWriting(const std::string& path, std::vector<Row>& out, std::string& error);

    const std::string& path() const { return path_; }

private:
    // SQLite's primary result code of the failure, 0 on success.
    int prepare(std::string& error);
    bool moveAside(std::string& movedTo, std::string& error);
    bool moveJournalAside(std::string& movedTo, std::string& error);
    // Whether the file alone, without the write-ahead log beside it, holds a sound profile.
    bool fileAloneHoldsProfile() const;

    std::string path_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

}  // namespace host
