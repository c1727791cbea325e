/*
 * Drives the SQLite store directly on real files in a scratch folder, without the service around
 * it. The tests cover what closing leaves on disk, which files opening refuses, and how a file
 * with older tables is taken over. They mostly write through one connection, close it and read
 * through another, so the checks see what reached the file and not what a store held in memory.
 */
#include "server/SqliteStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include "support/ScoreServiceSupport.h"

using namespace scores;

TEST(SqliteStore, ClosingLeavesOneWholeFile) {
    scores_testing::ScratchDir dir;
    const std::string file = dir.file("s.db");
    BoardCodes codes = newBoardCodes();
    {
        SqliteStore store(file);
        ASSERT_TRUE(store.createBoard(codes));
        for (int i = 0; i < 50; ++i) store.add(codes.publicCode, "n" + std::to_string(i), i);
        // Proves that the writes do go through a WAL while the store is open; otherwise the check
        // after close would show nothing.
        EXPECT_TRUE(std::filesystem::exists(file + "-wal"));
        store.close();
    }
    std::error_code ec;
    auto wal = std::filesystem::file_size(file + "-wal", ec);
    EXPECT_TRUE(ec || wal == 0) << wal;
    // Only the file itself: what a backup copies is everything.
    std::filesystem::copy_file(file, dir.file("copy.db"));
    // The copy was made without any WAL beside it, so finding all 50 scores shows that close moved
    // everything into the main file.
    SqliteStore copy(dir.file("copy.db"));
    EXPECT_EQ(copy.top(codes.publicCode, 0, 100)->size(), 50u);
    EXPECT_EQ(copy.boardOfPrivateCode(codes.privateCode), codes.publicCode);
}

TEST(SqliteStore, AFileThatIsNotADatabaseIsAStoreError) {
    scores_testing::ScratchDir dir;
    std::ofstream(dir.file("s.db")) << "these are not the pages you are looking for, not at all, no\n";
    // The constructor itself must throw, so no half-open store is left for a caller to use.
    EXPECT_THROW(SqliteStore{dir.file("s.db")}, StoreError);
    EXPECT_THROW(SqliteStore{dir.file("no/such/folder/s.db")}, StoreError);
}

TEST(SqliteStore, AFileFromBeforeRecordsKeepsItsBoardsAndTakesRecords) {
    scores_testing::ScratchDir dir;
    const std::string file = dir.file("old.db");
    BoardCodes codes = newBoardCodes();
    {
        // The tables as the service made them before it kept recorded runs.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        std::string sql = R"(
CREATE TABLE boards(id INTEGER PRIMARY KEY, public_code TEXT NOT NULL UNIQUE, private_digest TEXT NOT NULL UNIQUE,
    next_reach INTEGER NOT NULL DEFAULT 1, created TEXT NOT NULL DEFAULT (strftime('%Y-%m-%dT%H:%M:%SZ', 'now'))) STRICT;
CREATE TABLE scores(board INTEGER NOT NULL REFERENCES boards(id), name TEXT NOT NULL, score INTEGER NOT NULL,
    reached INTEGER NOT NULL, PRIMARY KEY(board, name)) STRICT, WITHOUT ROWID;
CREATE INDEX scores_by_rank ON scores(board, score DESC, reached);
INSERT INTO boards(public_code, private_digest, next_reach) VALUES(')";
        // The table keeps only a digest of the private code. The next reach is 3 because the two
        // scores below already took 1 and 2.
        sql += codes.publicCode + "', '" + codeDigest(codes.privateCode) + "', 3);";
        // The board is 1 because it is the first row in a new table.
        sql += "INSERT INTO scores VALUES(1, 'kenji', 10, 1), (1, 'yuki', 7, 2);";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    }
    SqliteStore store(file);
    // Old scores had no verified mark and must read as not verified.
    EXPECT_EQ(store.top(codes.publicCode, 0, 10), (std::vector<Entry>{{"kenji", 10, false}, {"yuki", 7, false}}));
    ASSERT_EQ(store.keepRecord(codes.publicCode, "kenji", 10, "run", true, 8), RecordTaken::Taken);
    auto claimed = store.claimRecord(60);
    ASSERT_TRUE(claimed);
    // Finishing takes the claim just handed out, so the record must be claimed first.
    store.finishRecord(*claimed, true, "level 10");
    EXPECT_TRUE((*store.top(codes.publicCode, 0, 1))[0].verified);
    store.close();
    // And a second opening finds nothing more to change.
    SqliteStore again(file);
    EXPECT_TRUE((*again.top(codes.publicCode, 0, 1))[0].verified);
}
