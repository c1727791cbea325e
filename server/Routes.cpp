/*
 * Turns raw request targets into calls on the score store and plain-text replies. handle and post
 * have the path cut into four segments, of which the first is a board code and the second picks
 * the action; add, record and pipe then check the rest and call the store. The two that write ask
 * the rate limiter first, then resolve the code, then look at name and score. A StoreError ends as
 * a 503 inside these methods. The store and the limiter are held by reference and must outlive the
 * Routes object.
 */
#include "server/Routes.h"

#include <optional>
#include <vector>

#include "server/BoardCodes.h"
#include "server/NameRules.h"
#include "server/RunRecord.h"

namespace scores {

namespace {

Reply answer(int status, std::string body, const char* kind) { return Reply{status, std::move(body), kind, {}}; }

Reply badRequest(const std::string& why, const char* kind) {
    std::string text = "Bad Request: ";
    text += why;
    text += "\n";
    return answer(400, text, kind);
}

// Empty segments are kept: "a//b" gives three, and a trailing slash adds an empty one. The views
// point into the caller's text and are valid only as long as it is.
std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> out;
    while (true) {
        auto slash = path.find('/');
        out.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) return out;
        path.remove_prefix(slash + 1);
    }
}

constexpr std::string_view kBase = "/lb/";

// The four segments after /lb/ of a target that has them, else nothing.
std::optional<std::vector<std::string_view>> routeParts(std::string_view target) {
    // The query is dropped before splitting, so "/lb/CODE/pipe/0/10?x=1" gives CODE, pipe, 0 and
    // 10.
    std::string_view path = target.substr(0, target.find('?'));
    if (path.substr(0, kBase.size()) != kBase) return std::nullopt;
    auto parts = segments(path.substr(kBase.size()));
    // Exactly four, so "/lb/CODE/pipe/0/10/" is no route: its trailing slash makes a fifth, empty
    // segment.
    if (parts.size() != 4) return std::nullopt;
    return parts;
}

}  // namespace

Routes::Routes(ScoreStore& store, RateLimiter& limiter, ScoreRange range, RecordPolicy records)
    : store_(store), limiter_(limiter), range_(range), records_(std::move(records)) {}

bool Routes::isRecordTarget(std::string_view target) {
    // The length is tested first, so an overlong target is never split and does not count as a
    // record target.
    auto parts = target.size() <= kMaxTarget ? routeParts(target) : std::nullopt;
    return parts && (*parts)[1] == "record";
}

Reply Routes::handle(std::string_view target, const std::string& address) {
    if (target.size() > kMaxTarget) return answer(414, "URI Too Long\n", "none");
    auto parts = routeParts(target);
    if (!parts) return answer(404, "Not Found\n", "none");
    const auto& p = *parts;
    if (p[1] == "add") return add(p[0], p[2], p[3], address);
    if (p[1] == "pipe") return pipe(p[0], p[2], p[3]);
    // The route exists, but for POST only, hence a 405 that names the method instead of a 404.
    if (p[1] == "record") {
        Reply r = answer(405, "Method Not Allowed\n", "record");
        r.headers.emplace_back("Allow", "POST");
        return r;
    }
    return answer(404, "Not Found\n", "none");
}

Reply Routes::post(std::string_view target, std::string_view body, const std::string& address) {
    if (target.size() > kMaxTarget) return answer(414, "URI Too Long\n", "none");
    if (!isRecordTarget(target)) {
        Reply r = answer(405, "Method Not Allowed\n", "none");
        r.headers.emplace_back("Allow", "GET, HEAD");
        return r;
    }
    // isRecordTarget has just parsed this same target, so routeParts is sure to hold a value here.
    auto p = *routeParts(target);
    return record(p[0], p[2], p[3], body, address);
}

// The checks run from cheap to costly: size, rate limit, code, name, score, record header, and the
// store's queue last. An oversized body is turned away before the limiter is asked, so it does not
// count against the address.
Reply Routes::record(std::string_view code, std::string_view nameSegment, std::string_view scoreSegment,
                     std::string_view body, const std::string& address) {
    if (body.size() > kMaxRecordBytes) return answer(413, "Payload Too Large\n", "record");
    if (!limiter_.allow(address)) return answer(429, "Too Many Requests\n", "record");
    try {
        std::optional<std::string> board;
        if (isPrivateCodeForm(code)) board = store_.boardOfPrivateCode(code);
        if (!board) return answer(403, "Forbidden\n", "record");
        std::string why;
        auto name = nameFromSegment(nameSegment, &why);
        if (!name) return badRequest(why, "record");
        auto score = parseScore(scoreSegment, range_);
        if (!score) return badRequest("the score is not a whole number within the board's range", "record");
        // Refused here, before it costs a replay.
        auto header = parseRecordHeader(body, &why);
        if (!header) return badRequest(why, "record");
        // The score in the path and the claim in the record must agree. For SCORE 12 and a header
        // with "# claimed 10" the reply is 400, "the record claims 10, not 12".
        if (header->claimed != *score) {
            std::string text = "the record claims ";
            text += std::to_string(header->claimed);
            text += ", not ";
            text += std::to_string(*score);
            return badRequest(text, "record");
        }
        switch (store_.keepRecord(*board, *name, *score, body, records_.replay, records_.maxQueued)) {
            case RecordTaken::Taken:
                // The callback may be empty, and calling an empty std::function throws, so it is
                // tested first. It is told only after the store has taken the record, and only
                // when records wait for a replay.
                if (records_.replay && records_.queued) records_.queued();
                return answer(202, "Accepted\n", "record");
            case RecordTaken::VerifiedAlready: return answer(200, "OK: verified already\n", "record");
            case RecordTaken::NoSuchEntry: return answer(409, "Conflict: the score is not the name's best\n", "record");
            case RecordTaken::QueueFull: {
                Reply r = answer(503, "Service Unavailable: too many records wait for a replay\n", "record");
                r.headers.emplace_back("Retry-After", "60");
                return r;
            }
        }
        // Reached only when none of the cases above returned.
        return answer(503, "Service Unavailable\n", "record");
    } catch (const StoreError&) {
        return answer(503, "Service Unavailable\n", "record");
    }
}

// Name before score: a request with both wrong hears only about the name. Nothing is stored until
// both have passed.
Reply Routes::add(std::string_view code, std::string_view nameSegment, std::string_view scoreSegment,
                  const std::string& address) {
    if (!limiter_.allow(address)) return answer(429, "Too Many Requests\n", "add");
    try {
        // A code of the wrong form gets the same answer as a well-formed one no board has.
        std::optional<std::string> board;
        if (isPrivateCodeForm(code)) board = store_.boardOfPrivateCode(code);
        if (!board) return answer(403, "Forbidden\n", "add");
        std::string why;
        auto name = nameFromSegment(nameSegment, &why);
        if (!name) {
            std::string text = "Bad Request: ";
            text += why;
            text += "\n";
            return answer(400, text, "add");
        }
        auto score = parseScore(scoreSegment, range_);
        if (!score) {
            std::string text = "Bad Request: the score is not a whole number from ";
            text += std::to_string(range_.min);
            text += " to ";
            text += std::to_string(range_.max);
            text += "\n";
            return answer(400, text, "add");
        }
        store_.add(*board, *name, *score);
        return answer(200, "OK\n", "add");
    } catch (const StoreError&) {
        return answer(503, "Service Unavailable\n", "add");
    }
}

// Reading needs the public code and is not rate limited here. The code's form is checked before
// the window, so a malformed code gets 404 even when the window is bad as well.
Reply Routes::pipe(std::string_view code, std::string_view from, std::string_view count) {
    if (!isPublicCodeForm(code)) return answer(404, "Not Found\n", "pipe");
    auto window = parseWindow(from, count);
    if (!window) return answer(400, "Bad Request: from and count are whole numbers (from at most 1000000)\n", "pipe");
    try {
        auto entries = store_.top(code, window->from, window->count);
        // No value means no such board and gives 404; a board without entries in the window gives
        // 200 with an empty body.
        if (!entries) return answer(404, "Not Found\n", "pipe");
        std::string body;
        // One line an entry, in the order the store returned them: a verified score of 12 under
        // the name ronin becomes "ronin|12|1".
        for (const auto& e : *entries) {
            body += e.name;
            body += '|';
            body += std::to_string(e.score);
            body += e.verified ? "|1\n" : "|0\n";
        }
        return answer(200, std::move(body), "pipe");
    } catch (const StoreError&) {
        return answer(503, "Service Unavailable\n", "pipe");
    }
}

}  // namespace scores
