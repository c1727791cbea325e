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
