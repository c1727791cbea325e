/*
 * Keeps boards, scores and recorded runs in Redis. A public call borrows a connection through a
 * Lease, sends a command or a Lua script, and turns the reply into the store's own types; changes
 * that must happen as one step are scripts. A recorded run goes from keepRecord to claimRecord and
 * then to finishRecord or releaseRecord, and its serial tells a late worker's run from a newer
 * one. mutex_ guards the pool, the closed flag and the known script digests, and is not held while
 * waiting for Redis to answer.
 */
#include "server/RedisStore.h"

#include <hiredis/hiredis.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>

namespace scores {

namespace {

// Starts the keys built here. claimRecord also hands it to its script, which puts record keys
// together by itself.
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

// KEYS: ranks, members, the name's record, the queue, the serial counter.
// ARGV: name, score, body, queue (1/0), the queue's limit, the queue's member, the time.
// -1: no such entry (or its best is another score); -2: verified already; -3: the queue
// is full; otherwise the record's serial.
constexpr const char* kKeepRecord = R"(
local member = redis.call('HGET', KEYS[2], ARGV[1])
if not member then return -1 end
if tonumber(redis.call('ZSCORE', KEYS[1], member)) ~= tonumber(ARGV[2]) then return -1 end
local old = redis.call('HMGET', KEYS[3], 'state', 'score')
if old[1] == 'verified' and tonumber(old[2]) == tonumber(ARGV[2]) then return -2 end
local queue = ARGV[4] == '1'
if queue and old[1] ~= 'queued' and redis.call('ZCARD', KEYS[4]) >= tonumber(ARGV[5]) then return -3 end
local serial = redis.call('INCR', KEYS[5])
redis.call('DEL', KEYS[3])
redis.call('HSET', KEYS[3], 'serial', serial, 'score', ARGV[2], 'state', queue and 'queued' or 'kept',
           'outcome', '', 'body', ARGV[3], 'received', ARGV[7])
if queue then redis.call('ZADD', KEYS[4], serial, ARGV[6]) else redis.call('ZREM', KEYS[4], ARGV[6]) end
return serial
)";

// KEYS: the queue, the records being replayed. ARGV: now, the lease's end, the key prefix.
// Records whose lease ran out go back first; then the oldest waiting one is taken.
// {queue member, serial, score, body}, or nil.
constexpr const char* kClaimRecord = R"(
local stale = redis.call('ZRANGEBYSCORE', KEYS[2], '-inf', '(' .. ARGV[1])
for _, m in ipairs(stale) do
  redis.call('ZREM', KEYS[2], m)
  redis.call('ZADD', KEYS[1], 0, m)
end
while true do
  local first = redis.call('ZRANGE', KEYS[1], 0, 0)
  if #first == 0 then return nil end
  local m = first[1]
  redis.call('ZREM', KEYS[1], m)
  local bar = string.find(m, '|', 1, true)
  local key = ARGV[3] .. 'board:{' .. string.sub(m, 1, bar - 1) .. '}:record:' .. string.sub(m, bar + 1)
  local r = redis.call('HMGET', key, 'state', 'serial', 'score', 'body')
  if r[1] == 'queued' or r[1] == 'replaying' then
    redis.call('HSET', key, 'state', 'replaying')
    redis.call('ZADD', KEYS[2], ARGV[2], m)
    return {m, r[2], r[3], r[4]}
  end
end
)";

// KEYS: the record, the records being replayed, the verified scores, ranks, members.
// ARGV: serial, verified (1/0), outcome, the queue's member, name, score.
constexpr const char* kFinishRecord = R"(
if redis.call('HGET', KEYS[1], 'serial') ~= ARGV[1] or redis.call('HGET', KEYS[1], 'state') ~= 'replaying' then
  return 0
end
redis.call('ZREM', KEYS[2], ARGV[4])
redis.call('HSET', KEYS[1], 'state', ARGV[2] == '1' and 'verified' or 'unverified', 'outcome', ARGV[3])
if ARGV[2] == '1' then
  local member = redis.call('HGET', KEYS[5], ARGV[5])
  if member and tonumber(redis.call('ZSCORE', KEYS[4], member)) == tonumber(ARGV[6]) then
    redis.call('HSET', KEYS[3], ARGV[5], ARGV[6])
  end
end
return 1
)";

// KEYS: the record, the records being replayed, the queue. ARGV: serial, the queue's member.
constexpr const char* kReleaseRecord = R"(
if redis.call('HGET', KEYS[1], 'serial') ~= ARGV[1] or redis.call('HGET', KEYS[1], 'state') ~= 'replaying' then
  return 0
end
redis.call('ZREM', KEYS[2], ARGV[2])
redis.call('HSET', KEYS[1], 'state', 'queued')
redis.call('ZADD', KEYS[3], ARGV[1], ARGV[2])
return 1
)";

// The width of the '%015d' number kAdd puts before a name. top cuts this many bytes off to get the
// name back, so the two must change together.
constexpr std::size_t kMemberPrefix = 15;

// Frees a reply on every way out, a throw included. unique_ptr does not call it for a null reply.
struct ReplyDeleter {
    void operator()(redisReply* r) const { freeReplyObject(r); }
};
using Reply = std::unique_ptr<redisReply, ReplyDeleter>;

std::string boardKey(std::string_view publicCode) {
    // The braces keep a board's keys together should the Redis ever be a cluster.
    std::string k = kPrefix;
    // The public code ab12 gives "pocket-ronin:board:{ab12}". The claim script spells out the same
    // form with ":record:" after it, so a change here has to be made there too.
    k += "board:{";
    k += publicCode;
    k += "}";
    return k;
}

// Takes the key by value, so a caller can derive several keys from one board key without changing
// it.
std::string withSuffix(std::string key, const char* suffix) {
    key += suffix;
    return key;
}

// createBoard writes this key and boardOfPrivateCode reads it, so both must digest a code in the
// same way. Another digest would leave existing boards out of reach of their private codes.
std::string codeKey(std::string_view privateCode) {
    std::string k = kPrefix;
    k += "code:";
    k += codeDigest(privateCode);
    return k;
}

// The name comes last and unescaped, so a ":" or a brace in it cannot be mistaken for a part of
// the key that follows.
std::string recordKey(std::string_view publicCode, std::string_view name) {
    std::string k = boardKey(publicCode);
    k += ":record:";
    k += name;
    return k;
}

// Names never hold "|" and public codes are hex, so the pair reads back unambiguously.
std::string queueMember(std::string_view publicCode, std::string_view name) {
    std::string m(publicCode);
    m += '|';
    m += name;
    return m;
}

std::string globalKey(const char* what) {
    std::string k = kPrefix;
    k += what;
    return k;
}

// Anything but a string, such as the nil of a missing hash field, reads as empty. The length is
// passed along because a value may hold zero bytes.
std::string text(const redisReply* r) { return r && r->type == REDIS_REPLY_STRING ? std::string(r->str, r->len) : std::string(); }

// Wall-clock time, since lease ends are stored in Redis and compared by other processes; a steady
// clock means nothing outside its own machine. The machines' clocks therefore have to agree
// roughly.
std::int64_t unixSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::string nowText() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // The _r form writes to our own tm; gmtime would share one buffer among the request threads.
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
    // acquire may wait for a free connection, and may throw. The destructor does not run then, so
    // nothing is released that was never taken.
    explicit Lease(RedisStore& store) : store_(store), c_(store.acquire()) {}
    ~Lease() { store_.release(c_, broken_); }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;

    // Sends the arguments with their lengths, so names and record bodies need no quoting and may
    // hold any byte. The pointers go into `args`, which must stay unchanged until the call
    // returns. Throws StoreError for a lost connection and for an error reply, so a returned reply
    // is neither null nor an error.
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
            // After a failed read or write hiredis cannot use the context again, so release must
            // free it rather than pool it.
            broken_ = true;
            std::string message = "Redis failed: ";
            message += c_->errstr;
            throw StoreError(message);
        }
        // An error reply leaves the connection in order: broken_ stays false, and script() can try
        // again on it.
        if (r->type == REDIS_REPLY_ERROR) throw StoreError(std::string("Redis refused: ") + r->str);
        return r;
    }

    // Runs a script by its digest, loading it first when this Redis does not know it
    // (a fresh or restarted Redis).
    Reply script(const char* body, std::vector<std::string> keysAndArgs, int keys) {
        // The empty second argument is the digest's place, filled in on each attempt.
        std::vector<std::string> args{"EVALSHA", "", std::to_string(keys)};
        args.insert(args.end(), keysAndArgs.begin(), keysAndArgs.end());
        for (int attempt = 0;; ++attempt) {
            // The first attempt uses the remembered digest, the second loads the script anew.
            args[1] = store_.scriptDigest(*this, body, attempt > 0);
            try {
                return command(args);
            } catch (const StoreError& e) {
                // Only an unknown script is worth a second try, and it was not run the first time,
                // so nothing is done twice. Other errors, and a second NOSCRIPT, go to the caller.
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
        // Looked up by the pointer, not the text. That works because the scripts are constants,
        // each with one address for the life of the process.
        auto it = scripts_.find(body);
        if (it != scripts_.end() && !reload) return it->second;
    }
    // Sent without the lock, as a round trip would hold up the whole pool. Two threads may both
    // load the script; they get the same digest, so it does not matter which one is stored last.
    Reply r = lease.command({"SCRIPT", "LOAD", body});
    std::string digest(r->str, r->len);
    std::lock_guard lock(mutex_);
    scripts_[body] = digest;
    return digest;
}

// A limit below 1 becomes 1, since with none acquire would wait forever.
RedisStore::RedisStore(const std::string& host, int port, int maxConnections, const std::string& password)
    : host_(host), port_(port), password_(password), maxConnections_(maxConnections < 1 ? 1 : maxConnections) {
    try {
        // The PING makes a wrong host or password show at the start and not at the first request.
        // The connection then stays in the pool for the first call.
        Lease lease(*this);
        lease.command({"PING"});
    } catch (...) {
        // No destructor runs for a store that was never made: its connection goes here.
        close();
        throw;
    }
}

// A Lease refers back to the store, so calls still running must have ended before the store is
// destroyed.
RedisStore::~RedisStore() { close(); }

// Returns a connection ready for commands, or throws with nothing left open. The caller owns it
// and has already counted it in open_.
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
    // Without a limit on commands, a Redis that stops answering would hold a request thread and
    // its connection indefinitely.
    timeval commandTimeout{5, 0};
    redisSetTimeout(c, commandTimeout);
    redisEnableKeepAlive(c);
    // The password goes first, before the connection is handed out, because a Redis that wants one
    // refuses other commands until then.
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

// Hands out an idle connection if there is one, and otherwise opens another while fewer than
// maxConnections_ exist. Each successful call must be matched by one release.
redisContext* RedisStore::acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return closed_ || !idle_.empty() || open_ < maxConnections_; });
    if (closed_) throw StoreError("the store is closed");
    if (!idle_.empty()) {
        // The one returned last is taken first.
        redisContext* c = idle_.back();
        idle_.pop_back();
        return c;
    }
    // The place is counted before the lock is dropped, so other threads cannot go over the limit
    // while this one is connecting.
    ++open_;
    lock.unlock();
    try {
        return connect();
    } catch (...) {
        lock.lock();
        // Gives the place back and wakes a waiter, which may now try to connect itself.
        --open_;
        freed_.notify_one();
        throw;
    }
}

void RedisStore::release(redisContext* c, bool broken) {
    std::lock_guard lock(mutex_);
    // A connection that was out during close() comes back here and is freed instead of pooled.
    if (broken || closed_) {
        redisFree(c);
        --open_;
    } else {
        idle_.push_back(c);
    }
    freed_.notify_one();
}

// False when either code is already in use; the script then writes nothing. The checks and both
// writes are one script, so two processes cannot make the same board.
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

// True only for a new best. False covers both an unknown board and a score no better than the one
// held: with 500 stored, 500 and 400 change nothing, and 500 keeps its earlier rank.
bool RedisStore::add(std::string_view publicCode, std::string_view name, std::int64_t score) {
    std::string board = boardKey(publicCode);
    Lease lease(*this);
    Reply r = lease.script(kAdd,
                           {board, withSuffix(board, ":ranks"), withSuffix(board, ":members"),
                            withSuffix(board, ":reach"), std::string(name), std::to_string(score)},
                           4);
    return r->type == REDIS_REPLY_INTEGER && r->integer == 1;
}

// Nothing means there is no such board; an empty list means the board exists but has no entries in
// this range.
std::optional<std::vector<Entry>> RedisStore::top(std::string_view publicCode, int from, int count) {
    std::string board = boardKey(publicCode);
    Lease lease(*this);
    std::vector<Entry> out;
    if (count > 0) {
        // The end is inclusive: from 10 with count 5 asks for 10 to 14. The sum is made in long
        // long so that a large `from` cannot overflow int.
        Reply r = lease.command({"ZREVRANGE", withSuffix(board, ":ranks"), std::to_string(from),
                                 std::to_string(static_cast<long long>(from) + count - 1), "WITHSCORES"});
        // The reply alternates member and score, hence the step of two.
        for (std::size_t i = 0; r->type == REDIS_REPLY_ARRAY && i + 1 < r->elements; i += 2) {
            std::string member(r->element[i]->str, r->element[i]->len);
            std::string score(r->element[i + 1]->str, r->element[i + 1]->len);
            if (member.size() < kMemberPrefix) continue;
            // The first score reached on a board is stored as "999999999999998ann" for ann, and
            // cutting 15 bytes leaves "ann". Scores come back as the text of a double, possibly
            // with an exponent, so they are read as a double and rounded.
            out.push_back({member.substr(kMemberPrefix), std::llround(std::strtod(score.c_str(), nullptr))});
        }
    }
    // HMGET with no fields is an error, so an empty page must not ask.
    if (!out.empty()) {
        std::vector<std::string> ask{"HMGET", withSuffix(board, ":verified")};
        for (const auto& e : out) ask.push_back(e.name);
        Reply v = lease.command(ask);
        for (std::size_t i = 0; v->type == REDIS_REPLY_ARRAY && i < v->elements && i < out.size(); ++i) {
            std::string at = text(v->element[i]);
            // The hash holds the score that was verified, not a flag. If 500 was verified and the
            // best is now 700, the entry counts as unverified until a run for 700 is.
            out[i].verified = !at.empty() && std::atoll(at.c_str()) == out[i].score;
        }
    }
    // An empty range alone does not tell an unknown board from one without scores, so the board's
    // own key decides. The usual page with entries is spared this extra round trip.
    if (out.empty()) {
        Reply e = lease.command({"EXISTS", board});
        if (e->type != REDIS_REPLY_INTEGER || e->integer == 0) return std::nullopt;
    }
    return out;
}

// Stores a run for the name's current best and replaces the one before it. A name already queued
// may replace its run even when the queue is full, since it takes no further place.
RecordTaken RedisStore::keepRecord(std::string_view publicCode, std::string_view name, std::int64_t score,
                                   std::string_view body, bool queue, std::size_t maxQueued) {
    std::string board = boardKey(publicCode);
    Lease lease(*this);
    Reply r = lease.script(kKeepRecord,
                           {withSuffix(board, ":ranks"), withSuffix(board, ":members"), recordKey(publicCode, name),
                            globalKey("records:queued"), globalKey("records:serial"), std::string(name),
                            std::to_string(score), std::string(body), queue ? "1" : "0", std::to_string(maxQueued),
                            queueMember(publicCode, name), nowText()},
                           5);
    // Serials come from INCR and start at 1, so they cannot be confused with the negative answers.
    if (r->type != REDIS_REPLY_INTEGER) throw StoreError("Redis answered a record with no number");
    if (r->integer == -1) return RecordTaken::NoSuchEntry;
    if (r->integer == -2) return RecordTaken::VerifiedAlready;
    if (r->integer == -3) return RecordTaken::QueueFull;
    return RecordTaken::Taken;
}

// The lease must outlast a replay, or another worker may claim the same run meanwhile. With now at
// 1000 and 300 seconds the lease ends at 1300, and a claim at 1301 or later puts the run back at
// the head of the queue.
std::optional<ClaimedRecord> RedisStore::claimRecord(int leaseSeconds) {
    std::int64_t now = unixSeconds();
    Lease lease(*this);
    Reply r = lease.script(kClaimRecord,
                           {globalKey("records:queued"), globalKey("records:replaying"), std::to_string(now),
                            std::to_string(now + leaseSeconds), kPrefix},
                           2);
    // An empty queue makes the script return nil, which arrives as a reply of another type.
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 4) return std::nullopt;
    std::string member = text(r->element[0]);
    auto bar = member.find('|');
    if (bar == std::string::npos) return std::nullopt;
    // The script answers serial before score, while the struct takes score before serial, hence 2
    // and then 1.
    return ClaimedRecord{member.substr(0, bar), member.substr(bar + 1), std::atoll(text(r->element[2]).c_str()),
                         std::atoll(text(r->element[1]).c_str()), text(r->element[3])};
}

// Takes effect only while the claimed serial is still the one being replayed. If run 7 was claimed
// and run 8 has since replaced it, finishing 7 changes nothing. A verified score is noted for the
// entry only if it is still the name's best.
void RedisStore::finishRecord(const ClaimedRecord& record, bool verified, std::string_view outcome) {
    std::string board = boardKey(record.board);
    Lease lease(*this);
    lease.script(kFinishRecord,
                 {recordKey(record.board, record.name), globalKey("records:replaying"), withSuffix(board, ":verified"),
                  withSuffix(board, ":ranks"), withSuffix(board, ":members"), std::to_string(record.serial),
                  verified ? "1" : "0", std::string(outcome), queueMember(record.board, record.name), record.name,
                  std::to_string(record.score)},
                 5);
}

// Puts an unfinished run back under its own serial, so it regains its place: 7 goes ahead of 8. As
// in finishRecord, a run replaced meanwhile is left alone.
void RedisStore::releaseRecord(const ClaimedRecord& record) {
    Lease lease(*this);
    lease.script(kReleaseRecord,
                 {recordKey(record.board, record.name), globalKey("records:replaying"), globalKey("records:queued"),
                  std::to_string(record.serial), queueMember(record.board, record.name)},
                 3);
}

std::optional<StoredRecord> RedisStore::record(std::string_view publicCode, std::string_view name) {
    Lease lease(*this);
    Reply r = lease.command({"HMGET", recordKey(publicCode, name), "score", "state", "outcome", "body"});
    // HMGET answers four nils for a missing key, not an empty array, so the state field shows
    // whether there is a record.
    if (r->type != REDIS_REPLY_ARRAY || r->elements != 4 || r->element[1]->type != REDIS_REPLY_STRING) return std::nullopt;
    // A state name that is not recognized reads as Kept, and the record can still be returned.
    return StoredRecord{std::atoll(text(r->element[0]).c_str()),
                        recordStateNamed(text(r->element[1])).value_or(RecordState::Kept), text(r->element[2]),
                        text(r->element[3])};
}

// Counts waiting runs only; those being replayed are in another set.
std::size_t RedisStore::queuedRecords() {
    Lease lease(*this);
    Reply r = lease.command({"ZCARD", globalKey("records:queued")});
    return r->type == REDIS_REPLY_INTEGER ? static_cast<std::size_t>(r->integer) : 0;
}

// May be called again, as the destructor does: the second time finds no idle connections. Threads
// waiting in acquire wake and get a StoreError, while calls that already hold a connection may
// finish.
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
