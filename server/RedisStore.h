#pragma once
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "server/ScoreStore.h"

struct redisContext;

namespace scores {

// Boards and scores in Redis, so that any number of service processes share them. A board
// is a sorted set whose members are the names, each behind a 15-digit prefix that falls
// as the board's reach counter rises: equal scores then rank in the order they were
// reached (Redis orders equal scores by member), and a hash maps each name to its current
// member. An add is one Lua script, so it is atomic among every process on the same Redis.
// A name's recorded run is a hash of its own beside the board; the runs waiting for a
// replay are one sorted set for the whole Redis (by arrival), those being replayed another
// (by when their lease runs out), and a hash maps each name to the score its record
// verified (the entry is verified while that is its best). The record scripts reach past
// one board's keys, so they would want every key on one node of a cluster.
class RedisStore : public ScoreStore {
public:
    // Connects (and fails with StoreError when Redis does not answer or refuses the
    // password). At most `maxConnections` are open at once; a request waits for a free
    // one. An empty password sends no AUTH.
    RedisStore(const std::string& host, int port, int maxConnections = 16, const std::string& password = {});
    ~RedisStore() override;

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
    void close() override;

private:
    class Lease;
    redisContext* connect();
    redisContext* acquire();
    void release(redisContext* c, bool broken);
    // The digest Redis knows a script by, loaded once (again when `reload`).
    std::string scriptDigest(Lease& lease, const char* body, bool reload);

    std::string host_;
    int port_;
    std::string password_;
    int maxConnections_;
    std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<redisContext*> idle_;
    int open_ = 0;
    bool closed_ = false;
    std::map<const char*, std::string> scripts_;
};

}  // namespace scores
