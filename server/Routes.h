#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/RateLimiter.h"
#include "server/ScoreRules.h"
#include "server/ScoreStore.h"

namespace scores {

struct Reply {
    int status = 200;
    std::string body;
    std::string kind;  // for the log: "add", "pipe", "record" or "none"
    std::vector<std::pair<std::string, std::string>> headers{};  // beyond the usual ones
};

inline constexpr std::size_t kMaxTarget = 512;

// What becomes of recorded runs that are taken.
struct RecordPolicy {
    bool replay = false;          // they wait for a replay; otherwise they are only kept
    std::size_t maxQueued = 64;   // at most this many wait across the store (503 past it)
    std::function<void()> queued{};  // told after one joined the queue
};

// The two routes under /lb/, from the raw request target (still escaped, so that an
// escaped "/" in a name stays inside its segment):
//   /lb/PRIVATECODE/add/NAME/SCORE  -> 200, or 429 (too many adds from the address), 403
//                                      (no board has that code, whatever the reason),
//                                      400 (a bad name or score), 503 (the store failed)
//   /lb/PUBLICCODE/pipe/FROM/COUNT  -> 200 with "name|score|verified\n" lines (verified is
//                                      1 or 0), best first, or 404 (no such board), 400
//                                      (a bad window), 503
// and one POST, the recorded run of an entry as its body:
//   /lb/PRIVATECODE/record/NAME/SCORE -> 202 (kept, and queued when replays are on),
//                                      200 (that score's record verified already), and
//                                      the add's 429, 403, 400; 400 for a record without
//                                      a valid header, too long a run, or a claim that is
//                                      not SCORE; 409 when SCORE is not NAME's best; 503
//                                      when the queue is full or the store failed
// Anything else is 404. Adds and records draw on the same rate limit, counted before the
// code is looked at, so guessing codes is slowed down too.
class Routes {
public:
    Routes(ScoreStore& store, RateLimiter& limiter, ScoreRange range, RecordPolicy records = {});

    // A GET (or HEAD).
    Reply handle(std::string_view target, const std::string& address);
    // A POST with its body.
    Reply post(std::string_view target, std::string_view body, const std::string& address);

    // The one route that takes a body (and the POST), from the raw request target.
    static bool isRecordTarget(std::string_view target);

private:
    Reply add(std::string_view code, std::string_view name, std::string_view score, const std::string& address);
    Reply record(std::string_view code, std::string_view name, std::string_view score, std::string_view body,
                 const std::string& address);
    Reply pipe(std::string_view code, std::string_view from, std::string_view count);

    ScoreStore& store_;
    RateLimiter& limiter_;
    ScoreRange range_;
    RecordPolicy records_;
};

}  // namespace scores
