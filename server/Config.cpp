/*
 * Turns the environment and the command line into one Config or an error text. parseConfig() first
 * hands each non-empty environment value to apply(), then does the same with the arguments, so
 * both sources pass the same checks and the command line wins by coming later. The first value
 * that does not fit ends the parse, and what was set before it stays in the config, so a caller
 * must look at the error before using the rest.
 */
#include "server/Config.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace scores {

namespace {

// The whole text must be one decimal integer. from_chars stops at the first character that does
// not belong, so "12x" fails the pointer test, while an empty text or a number too large for long
// long fails by its error code.
bool toInt(std::string_view s, long long& out) {
    if (!s.empty() && s.front() == '+') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool toDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    std::size_t used = 0;
    try {
        out = std::stod(s, &used);
    } catch (...) {
        return false;
    }
    // stod is content with a number at the front, so the count of characters used is what refuses
    // "1.5x". It also reads "inf" and "nan", which would slip past range tests such as r < 0,
    // hence isfinite.
    return used == s.size() && std::isfinite(out);
}

std::optional<HostPort> hostPort(const std::string& s) {
    auto colon = s.rfind(':');
    // A colon at the front would mean an empty host. Port 0 passes here, because listening allows
    // it; a caller that cannot use it has to refuse it itself.
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    long long port;
    if (!toInt(std::string_view(s).substr(colon + 1), port) || port < 0 || port > 65535) return std::nullopt;
    std::string host = s.substr(0, colon);
    // "[::1]:8080" for an IPv6 address.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    return HostPort{host, static_cast<int>(port)};
}

// "redis-password" becomes POCKET_SCORES_REDIS_PASSWORD. The cast matters because toupper is
// undefined for negative char values.
std::string envName(const std::string& flag) {
    std::string out = "POCKET_SCORES_";
    for (char c : flag) out += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Applies one flag's value; an error text when it does not fit.
std::string apply(Config& c, const std::string& flag, const std::string& v) {
    auto bad = [&](const std::string& want) {
        std::string out = "--";
        out += flag;
        out += " wants ";
        out += want;
        out += ", not '";
        out += v;
        out += "'";
        return out;
    };
    long long n = 0;
    if (flag == "listen") {
        auto hp = hostPort(v);
        if (!hp) return bad("HOST:PORT");
        c.listen = *hp;
    } else if (flag == "db") {
        if (v.empty()) return bad("a file");
        c.db = v;
    } else if (flag == "redis") {
        auto hp = hostPort(v);
        // Port 0 asks for a free port when listening, but names nothing to connect to.
        if (!hp || hp->port == 0) return bad("HOST:PORT");
        c.redis = *hp;
    } else if (flag == "redis-password") {
        c.redisPassword = v;
    } else if (flag == "rate") {
        double r;
        auto slash = v.find('/');
        if (slash == std::string::npos || v.substr(slash) != "/s" || !toDouble(v.substr(0, slash), r) || r < 0)
            return bad("N/s (adds a second for each address; 0/s: no limit)");
        c.ratePerSecond = r;
    } else if (flag == "burst") {
        double b;
        if (!toDouble(v, b) || b < 1) return bad("a number of adds, 1 or more");
        c.burst = b;
    } else if (flag == "score-range") {
        // "-1000..5000" has its dots at index 5, so lo is read from the first five characters and
        // hi from index 7 on. Both are read as long long, so a number beyond 32 bits is seen and
        // refused instead of wrapping; equal ends are allowed.
        auto dots = v.find("..", 1);
        long long lo, hi;
        if (dots == std::string::npos || !toInt(std::string_view(v).substr(0, dots), lo) ||
            !toInt(std::string_view(v).substr(dots + 2), hi) || lo > hi || lo < std::numeric_limits<std::int32_t>::min() ||
            hi > std::numeric_limits<std::int32_t>::max())
            return bad("MIN..MAX within 32-bit integers");
        c.scoreRange = {lo, hi};
    } else if (flag == "log") {
        c.log = v;
    } else if (flag == "threads") {
        // The range is tested on the long long, before the cast to int could cut a large number
        // down to one that fits.
        if (!toInt(v, n) || n < 1 || n > 256) return bad("1 to 256");
        c.threads = static_cast<int>(n);
    } else if (flag == "queue") {
        if (!toInt(v, n) || n < 1 || n > 100000) return bad("1 to 100000");
        c.queue = static_cast<int>(n);
    } else if (flag == "verify-with") {
        if (v.empty()) return bad("the game's program");
        c.verifyWith = v;
    } else if (flag == "verify-assets") {
        c.verifyAssets = v;
    } else if (flag == "verify-workers") {
        if (!toInt(v, n) || n < 1 || n > 64) return bad("1 to 64");
        c.verifyWorkers = static_cast<int>(n);
    } else if (flag == "verify-queue") {
        if (!toInt(v, n) || n < 1 || n > 100000) return bad("1 to 100000");
        c.verifyQueue = static_cast<int>(n);
    } else if (flag == "verify-seconds") {
        if (!toInt(v, n) || n < 1 || n > 3600) return bad("1 to 3600 seconds");
        c.verifySeconds = static_cast<int>(n);
    } else if (flag == "verify-memory") {
        if (!toInt(v, n) || n < 0 || n > 1048576) return bad("MiB, 0 (no limit) to 1048576");
        c.verifyMemoryMiB = static_cast<int>(n);
    } else if (flag == "forwarded-for") {
        if (v != "1" && v != "0" && v != "true" && v != "false") return bad("nothing (or 1/0 in the environment)");
        c.forwardedFor = v == "1" || v == "true";
    } else {
        std::string out = "unknown flag --";
        out += flag;
        return out;
    }
    return {};
}

// The names looked up in the environment. A flag that apply() knows but this list lacks would work
// on the command line only; a name here that apply() does not know would stop the parse as soon as
// its variable is set.
const std::vector<std::string> kFlags = {"listen",         "db",           "redis",         "redis-password",
                                         "rate",           "burst",        "score-range",   "log",
                                         "threads",        "queue",        "forwarded-for", "verify-with",
                                         "verify-assets",  "verify-workers", "verify-queue", "verify-seconds",
                                         "verify-memory"};

}  // namespace

ParsedConfig parseConfig(const std::vector<std::string>& args,
                         const std::function<std::optional<std::string>(const std::string&)>& env) {
    ParsedConfig out;
    Config& c = out.config;
    for (const auto& flag : kFlags) {
        // An empty variable counts as unset, so only the command line can set a value to the empty
        // text, as "--log=" does.
        if (auto v = env(envName(flag)); v && !v->empty()) {
            std::string error = apply(c, flag, *v);
            if (!error.empty()) {
                out.error = envName(flag) + ": " + error;
                return out;
            }
        }
    }
    bool commandSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Help ends the parse at once, but a bad environment value or an earlier bad flag has
        // already been reported by then.
        if (a == "--help" || a == "-h") {
            c.command = Command::Help;
            return out;
        }
        // rfind from position 0 is a test for the prefix. Anything without two dashes is taken as
        // the command, which may stand anywhere among the flags but only once.
        if (a.rfind("--", 0) != 0) {
            if (commandSeen || (a != "serve" && a != "new-board")) {
                out.error = "unknown command '";
                out.error += a;
                out.error += "' (serve or new-board)";
                return out;
            }
            commandSeen = true;
            c.command = a == "serve" ? Command::Serve : Command::NewBoard;
            continue;
        }
        std::string flag = a.substr(2);
        std::string value;
        // Split at the first '=', so "--redis-password=a=b" keeps "a=b". The value is copied
        // before erase() cuts it off the flag.
        if (auto eq = flag.find('='); eq != std::string::npos) {
            value = flag.substr(eq + 1);
            flag.erase(eq);
        } else if (flag == "forwarded-for") {
            // This flag never takes the next argument, so "--forwarded-for serve" still leaves the
            // command to be read; "--forwarded-for=0" turns off what the environment turned on.
            value = "1";
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it begins with, which lets "--score-range -5..5"
            // through.
            value = args[++i];
        } else {
            out.error = a + " wants a value";
            return out;
        }
        out.error = apply(c, flag, value);
        if (!out.error.empty()) return out;
    }
    return out;
}

// Plain text that nothing compares with kFlags or apply(): a new flag, limit or default has to be
// written here by hand as well.
std::string usage() {
    return R"(pocket-ronin-scores: the leaderboard service of Pocket Ronin.

  pocket-ronin-scores [serve] [flags]     serve the boards
  pocket-ronin-scores new-board [flags]   make a board and print its private (write) and
                                          public (read) codes

Routes (under /lb/):
  GET /lb/PRIVATECODE/add/NAME/SCORE      keep NAME's best score
  GET /lb/PUBLICCODE/pipe/FROM/COUNT      lines "name|score|verified", best first (COUNT at
                                          most 100; verified is 1 or 0)
  POST /lb/PRIVATECODE/record/NAME/SCORE  the recorded run of NAME's best (at most 1 MiB)

Flags (each also as POCKET_SCORES_<FLAG> in the environment, e.g. POCKET_SCORES_DB):
  --listen HOST:PORT      where to listen (127.0.0.1:8631, where the game looks by default;
                          port 0 picks a free one)
  --db FILE               the SQLite file (scores.db)
  --redis HOST:PORT       keep the boards in Redis instead, shared by any number of services
  --redis-password TEXT   Redis's password (better as POCKET_SCORES_REDIS_PASSWORD)
  --rate N/s              adds a second for each address (1/s; 0/s: no limit)
  --burst N               adds an address may make at once (5)
  --score-range MIN..MAX  the scores taken (-1000000..1000000)
  --log FILE              the access log (standard error)
  --threads N             requests served at once (8)
  --queue N               connections waiting for a thread (64)
  --forwarded-for         behind a reverse proxy: the address is the last of X-Forwarded-For
  --verify-with PROGRAM   replay recorded runs with this game program and mark the entries
                          they reach as verified (off: records are only kept)
  --verify-assets DIR     the game's data folder, handed to it as --assets
  --verify-workers N      replays at once (2)
  --verify-queue N        records waiting for a replay; past it a record gets 503 (64)
  --verify-seconds N      a replay's wall and processor time before it is killed (300)
  --verify-memory MIB     a replay's address space (2048; 0: no limit)
  --help                  this text
)";
}

}  // namespace scores
