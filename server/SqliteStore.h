#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "server/ScoreStore.h"

namespace scores {

// Boards and scores in one SQLite file: WAL, full syncs (an add that was answered is on
// the disk), a busy timeout so that several processes may share the file, and only
// parameterised statements. One connection writes, another reads beside it.
class SqliteStore : public ScoreStore {
public:
    // Opens or makes the file; throws StoreError when it cannot.
    explicit SqliteStore(const std::string& file);
    ~SqliteStore() override;

    bool createBoard(const BoardCodes& codes) override;
    std::optional<std::string> boardOfPrivateCode(std::string_view privateCode) override;
    bool add(std::string_view publicCode, std::string_view name, std::int64_t score) override;
    std::optional<std::vector<Entry>> top(std::string_view publicCode, int from, int count) override;
    // Checkpoints the WAL into the main file and closes both connections.
    void close() override;

private:
    struct Connection;
    std::mutex writeMutex_;
    std::unique_ptr<Connection> writer_;
    std::mutex readMutex_;
    std::unique_ptr<Connection> reader_;
};

}  // namespace scores
