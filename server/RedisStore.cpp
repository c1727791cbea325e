#include "server/RedisStore.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace scores {

namespace {

constexpr const char* kPrefix = "pocket-ronin:";

// KEYS: the code's key, the board's key. ARGV: the public code, the time it was made.
constexpr const char* kCreateBoard = R"(
if redis.call('EXISTS', KEYS[1]) == 1 or redis.call('EXISTS', KEYS[2]) == 1 then return 0 end
redis.call('SET', KEYS[1], ARGV[1])
redis.call('SET', KEYS[2], ARGV[2])
return 1
)";

// KEYS: the board, its ranks (sorted set), its members (hash name -> member), its reach
// counter. ARGV: the name, the score. -1: no such board; 0: kept; 1: a new best.
// The prefix falls from 999999999999998 as the counter rises, so an earlier member sorts
// above a later one of the same score; 15 digits stay exact in Lua's doubles.
constexpr const char* kAdd = R"(
if redis.call('EXISTS', KEYS[1]) == 0 then return -1 end
local score = tonumber(ARGV[2])
local old = redis.call('HGET', KEYS[3], ARGV[1])
if old then
  if tonumber(redis.call('ZSCORE', KEYS[2], old)) >= score then return 0 end
  redis.call('ZREM', KEYS[2], old)
end
local reach = redis.call('INCR', KEYS[4])
local member = string.format('%015d', 999999999999999 - reach) .. ARGV[1]
redis.call('ZADD', KEYS[2], ARGV[2], member)
redis.call('HSET', KEYS[3], ARGV[1], member)
return 1
)";

constexpr std::size_t kMemberPrefix = 15;

struct ReplyDeleter {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

std::string boardKey(std::string_view publicCode) {
    // The braces keep a board's keys together should the Redis ever be a cluster.
    std::string k = kPrefix;
    k += "board:{";
    k += publicCode;
    k += "}";
    return k;
}

std::string withSuffix(std::string key, const char* suffix) {
    key += suffix;
    return key;
}

std::string codeKey(std::string_view privateCode) {
    std::string k = kPrefix;
    k += "code:";
    k += codeDigest(privateCode);
    return k;
}

std::string nowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

}  // namespace

// A connection borrowed from the pool for one call, returned (or dropped, when it broke)
// at the end of it.
class RedisStore::Lease {
public:
    explicit Lease(RedisStore& store) : store_(store), c_(store.acquire()) {}
    ~Lease() { store_.release(c_, broken_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    Reply command(const std::vector<std::string>& args) {
        std::vector<const char*> argv;
        std::vector<std::size_t> lengths;
        for (const auto& a : args) {
            argv.push_back(a.data());
            lengths.push_back(a.size());
        }
        Reply r(static_cast<redisReply*>(
            redisCommandArgv(c_, static_cast<int>(argv.size()), argv.data(), lengths.data())));
        if (!r) {
            broken_ = true;
            std::string message = "Redis failed: ";
            message += c_->errstr;
            throw StoreError(message);
        }
        if (r->type == REDIS_REPLY_ERROR) throw StoreError(std::string("Redis refused: ") + r->str);
        return r;
    }

    // Runs a script by its digest, loading it first when this Redis does not know it
    // (a fresh or restarted Redis).
    Reply script(const char* body, std::vector<std::string> keysAndArgs, int keys) {
        std::vector<std::string> args{"EVALSHA", "", std::to_string(keys)};
        args.insert(args.end(), keysAndArgs.begin(), keysAndArgs.end());
        for (int attempt = 0;; ++attempt) {
            args[1] = store_.scriptDigest(*this, body, attempt > 0);
            try {
                return command(args);
            } catch (const StoreError& e) {
                if (attempt > 0 || std::string_view(e.what()).find("NOSCRIPT") == std::string_view::npos) throw;
            }
        }
    }

private:
    RedisStore& store_;
    redisContext* c_;
    bool broken_ = false;
};

std::string RedisStore::scriptDigest(Lease& lease, const char* body, bool reload) {
    {
        std::lock_guard lock(mutex_);
        auto it = scripts_.find(body);
        if (it != scripts_.end() && !reload) return it->second;
    }
    Reply r = lease.command({"SCRIPT", "LOAD", body});
    std::string digest(r->str, r->len);
    std::lock_guard lock(mutex_);
    scripts_[body] = digest;
    return digest;
}

RedisStore::RedisStore(const std::string& host, int port, int maxConnections, const std::string& password)
    : host_(host), port_(port), password_(password), maxConnections_(maxConnections < 1 ? 1 : maxConnections) {
    try {
        Lease lease(*this);
        lease.command({"PING"});
    } catch (...) {
        // No destructor runs for a store that was never made: its connection goes here.
        close();
        throw;
    }
}

RedisStore::~RedisStore() { close(); }

redisContext* RedisStore::connect() {
    timeval connectTimeout{2, 0};
    redisContext* c = redisConnectWithTimeout(host_.c_str(), port_, connectTimeout);
    if (!c || c->err) {
        std::string message = "cannot reach Redis at ";
        message += host_;
        message += ":";
        message += std::to_string(port_);
        if (c) {
            message += ": ";
            message += c->errstr;
            redisFree(c);
        }
        throw StoreError(message);
    }
    timeval commandTimeout{5, 0};
    redisSetTimeout(c, commandTimeout);
    redisEnableKeepAlive(c);
    if (!password_.empty()) {
        const char* argv[] = {"AUTH", password_.c_str()};
        std::size_t lengths[] = {4, password_.size()};
        Reply r(static_cast<redisReply*>(redisCommandArgv(c, 2, argv, lengths)));
        if (!r || r->type == REDIS_REPLY_ERROR) {
            std::string message = "Redis at ";
            message += host_;
            message += ":";
            message += std::to_string(port_);
            message += " refused the password";
            redisFree(c);
            throw StoreError(message);
        }
    }
    return c;
}

redisContext* RedisStore::acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return closed_ || !idle_.empty() || open_ < maxConnections_; });
    if (closed_) throw StoreError("the store is closed");
    if (!idle_.empty()) {
        redisContext* c = idle_.back();
        idle_.pop_back();
        return c;
    }
    ++open_;
    lock.unlock();
    try {
        return connect();
    } catch (...) {
        lock.lock();
        --open_;
        freed_.notify_one();
        throw;
    }
}

void RedisStore::release(redisContext* c, bool broken) {
    std::lock_guard lock(mutex_);
    if (broken || closed_) {
        redisFree(c);
        --open_;
    } else {
        idle_.push_back(c);
    }
    freed_.notify_one();
}

bool RedisStore::createBoard(const BoardCodes& codes) {
    Lease lease(*this);
    Reply r = lease.script(kCreateBoard, {codeKey(codes.privateCode), boardKey(codes.publicCode), codes.publicCode, nowText()}, 2);
    return r->type == REDIS_REPLY_INTEGER && r->integer == 1;
}

std::optional<std::string> RedisStore::boardOfPrivateCode(std::string_view privateCode) {
    // The key holds the digest, so a hit already means the digests match; the board's own
    // key is the stored public code.
    Lease lease(*this);
    Reply r = lease.command({"GET", codeKey(privateCode)});
    if (r->type != REDIS_REPLY_STRING) return std::nullopt;
    return std::string(r->str, r->len);
}

bool RedisStore::add(std::string_view publicCode, std::string_view name, std::int64_t score) {
    std::string board = boardKey(publicCode);
    Lease lease(*this);
    Reply r = lease.script(kAdd,
                           {board, withSuffix(board, ":ranks"), withSuffix(board, ":members"),
                            withSuffix(board, ":reach"), std::string(name), std::to_string(score)},
                           4);
    return r->type == REDIS_REPLY_INTEGER && r->integer == 1;
}

std::optional<std::vector<Entry>> RedisStore::top(std::string_view publicCode, int from, int count) {
    std::string board = boardKey(publicCode);
    Lease lease(*this);
    std::vector<Entry> out;
    if (count > 0) {
        Reply r = lease.command({"ZREVRANGE", withSuffix(board, ":ranks"), std::to_string(from),
                                 std::to_string(static_cast<long long>(from) + count - 1), "WITHSCORES"});
        for (std::size_t i = 0; r->type == REDIS_REPLY_ARRAY && i + 1 < r->elements; i += 2) {
            std::string member(r->element[i]->str, r->element[i]->len);
            std::string score(r->element[i + 1]->str, r->element[i + 1]->len);
            if (member.size() < kMemberPrefix) continue;
            out.push_back({member.substr(kMemberPrefix), std::llround(std::strtod(score.c_str(), nullptr))});
        }
    }
    if (out.empty()) {
        Reply e = lease.command({"EXISTS", board});
        if (e->type != REDIS_REPLY_INTEGER || e->integer == 0) return std::nullopt;
    }
    return out;
}

void RedisStore::close() {
    std::lock_guard lock(mutex_);
    closed_ = true;
    for (redisContext* c : idle_) {
        redisFree(c);
        --open_;
    }
    idle_.clear();
    freed_.notify_all();
}

}  // namespace scores
