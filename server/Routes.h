#pragma once
#include <string>
#include <string_view>

#include "server/RateLimiter.h"
#include "server/ScoreRules.h"
#include "server/ScoreStore.h"

namespace scores {

struct Reply {
    int status = 200;
    std::string body;
    std::string kind;  // for the log: "add", "pipe" or "none"
};

inline constexpr std::size_t kMaxTarget = 512;

// The two routes under /lb/, from the raw request target (still escaped, so that an
// escaped "/" in a name stays inside its segment):
//   /lb/PRIVATECODE/add/NAME/SCORE  -> 200, or 429 (too many adds from the address), 403
//                                      (no board has that code, whatever the reason),
//                                      400 (a bad name or score), 503 (the store failed)
//   /lb/PUBLICCODE/pipe/FROM/COUNT  -> 200 with "name|score\n" lines, best first, or 404
//                                      (no such board), 400 (a bad window), 503
// Anything else is 404. Adds are counted against the rate limit before the code is
// looked at, so guessing codes is slowed down too.
class Routes {
public:
    Routes(ScoreStore& store, RateLimiter& limiter, ScoreRange range);

    Reply handle(std::string_view target, const std::string& address);

private:
    Reply add(std::string_view code, std::string_view name, std::string_view score, const std::string& address);
    Reply pipe(std::string_view code, std::string_view from, std::string_view count);

    ScoreStore& store_;
    RateLimiter& limiter_;
    ScoreRange range_;
};

}  // namespace scores
