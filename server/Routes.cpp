#include "server/Routes.h"

#include <vector>

#include "server/BoardCodes.h"
#include "server/NameRules.h"

namespace scores {

namespace {

Reply answer(int status, std::string body, const char* kind) { return Reply{status, std::move(body), kind}; }

std::vector<std::string_view> segments(std::string_view path) {
    std::vector<std::string_view> out;
    while (true) {
        auto slash = path.find('/');
        out.push_back(path.substr(0, slash));
        if (slash == std::string_view::npos) return out;
        path.remove_prefix(slash + 1);
    }
}

}  // namespace

Routes::Routes(ScoreStore& store, RateLimiter& limiter, ScoreRange range)
    : store_(store), limiter_(limiter), range_(range) {}

Reply Routes::handle(std::string_view target, const std::string& address) {
    if (target.size() > kMaxTarget) return answer(414, "URI Too Long\n", "none");
    std::string_view path = target.substr(0, target.find('?'));
    constexpr std::string_view kBase = "/lb/";
    if (path.substr(0, kBase.size()) != kBase) return answer(404, "Not Found\n", "none");
    auto parts = segments(path.substr(kBase.size()));
    if (parts.size() == 4 && parts[1] == "add") return add(parts[0], parts[2], parts[3], address);
    if (parts.size() == 4 && parts[1] == "pipe") return pipe(parts[0], parts[2], parts[3]);
    return answer(404, "Not Found\n", "none");
}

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

Reply Routes::pipe(std::string_view code, std::string_view from, std::string_view count) {
    if (!isPublicCodeForm(code)) return answer(404, "Not Found\n", "pipe");
    auto window = parseWindow(from, count);
    if (!window) return answer(400, "Bad Request: from and count are whole numbers (from at most 1000000)\n", "pipe");
    try {
        auto entries = store_.top(code, window->from, window->count);
        if (!entries) return answer(404, "Not Found\n", "pipe");
        std::string body;
        for (const auto& e : *entries) {
            body += e.name;
            body += '|';
            body += std::to_string(e.score);
            body += '\n';
        }
        return answer(200, std::move(body), "pipe");
    } catch (const StoreError&) {
        return answer(503, "Service Unavailable\n", "pipe");
    }
}

}  // namespace scores
