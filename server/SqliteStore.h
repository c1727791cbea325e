#pragma once
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/ScoreStore.h"

namespace scores {

// Boards and scores in one SQLite file: WAL, full syncs (an add that was answered is on
// the disk), a busy timeout so that several processes may share the file, and only
// parameterised statements. One connection writes, another reads beside it; adds that
// arrive together are committed together (one sync for all of them).
class SqliteStore : public ScoreStore {
public:
    // Opens or makes the file; throws StoreError when it cannot.
    explicit SqliteStore(const std::string& file);
    ~SqliteStore() override;

    bool createBoard(const BoardCodes& codes) override;
    std::optional<std::string> boardOfPrivateCode(std::string_view privateCode) override;
    bool add(std::string_view publicCode, std::string_view name, std::int64_t score) override;
    std::optional<std::vector<Entry>> top(std::string_view publicCode, int from, int count) override;
    RecordTaken keepRecord(std::string_view publicCode, std::string_view name, std::int64_t score,
                           std::string_view body, bool queue, std::size_t maxQueued) override;
    std::optional<ClaimedRecord> claimRecord(int leaseSeconds) override;
    void finishRecord(const ClaimedRecord& record, bool verified, std::string_view outcome) override;
    void releaseRecord(const ClaimedRecord& record) override;
    std::optional<StoredRecord> record(std::string_view publicCode, std::string_view name) override;
    std::size_t queuedRecords() override;
    // Checkpoints the WAL into the main file and closes both connections.
    void close() override;

private:
    struct Connection;
    struct PendingAdd {
        std::string board;
        std::string name;
        std::int64_t score;
        bool done = false;
        bool improved = false;
        std::exception_ptr error;
    };
    static constexpr std::size_t kMaxBatch = 256;
    void commitBatch(const std::vector<PendingAdd*>& batch);
    bool addInTransaction(Connection& c, const PendingAdd& a);
    // Runs `work` in one write transaction on the writer (rolled back when it throws).
    template <typename Work>
    auto writeTransaction(Work&& work);

    std::mutex queueMutex_;
    std::condition_variable committed_;
    std::vector<PendingAdd*> queue_;
    bool committing_ = false;
    std::mutex writeMutex_;
    std::unique_ptr<Connection> writer_;
    std::mutex readMutex_;
    std::unique_ptr<Connection> reader_;
};

}  // namespace scores
