#include "server/SqliteStore.h"

#include <gtest/gtest.h>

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
        EXPECT_TRUE(std::filesystem::exists(file + "-wal"));
        store.close();
    }
    std::error_code ec;
    auto wal = std::filesystem::file_size(file + "-wal", ec);
    EXPECT_TRUE(ec || wal == 0) << wal;
    // Only the file itself: what a backup copies is everything.
    std::filesystem::copy_file(file, dir.file("copy.db"));
    SqliteStore copy(dir.file("copy.db"));
    EXPECT_EQ(copy.top(codes.publicCode, 0, 100)->size(), 50u);
    EXPECT_EQ(copy.boardOfPrivateCode(codes.privateCode), codes.publicCode);
}

TEST(SqliteStore, AFileThatIsNotADatabaseIsAStoreError) {
    scores_testing::ScratchDir dir;
    std::ofstream(dir.file("s.db")) << "these are not the pages you are looking for, not at all, no\n";
    EXPECT_THROW(SqliteStore{dir.file("s.db")}, StoreError);
    EXPECT_THROW(SqliteStore{dir.file("no/such/folder/s.db")}, StoreError);
}
