/*
 * Reads and writes the text form of a recorded run and holds it to limits of size and playing
 * time. parseRunRecord takes the header lines in a fixed order through small strict readers, hands
 * the whole text to InputScript to check the events, then adds up how long the frames last.
 * writeRunRecord puts out the same layout, and runRecordHolds joins the two to check that a record
 * survives the round trip. A new header field therefore has to go into the reader, the writer and
 * that comparison alike.
 */
#include "host/platform/RunRecord.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <algorithm>
#include <set>

#include "host/platform/InputScript.h"

namespace host {

namespace {

constexpr std::string_view kFirstLine = "# pocket-ronin record 1";

// The whole text must be used up and fit 64 bits: "12" passes, "12x" and "-1" do not. `out` may
// have been written even when the answer is false, as with "12x".
bool wholeNumber(std::string_view s, std::uint64_t& out) {
    if (s.empty() || s.front() == '+' || s.front() == '-') return false;
    auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), out);
    return err == std::errc() && end == s.data() + s.size();
}

// Unlike wholeNumber this lets a leading minus through, so a claimed level may be negative.
bool signedNumber(std::string_view s, long long& out) {
    if (s.empty() || s.front() == '+') return false;
    auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), out);
    return err == std::errc() && end == s.data() + s.size();
}

// from_chars also reads "inf" and "nan" as floats, hence the isfinite test at the end.
bool seconds(std::string_view s, float& out) {
    if (s.empty() || s.front() == '+' || s.front() == '-') return false;
    auto [end, err] = std::from_chars(s.data(), s.data() + s.size(), out);
    return err == std::errc() && end == s.data() + s.size() && std::isfinite(out);
}

// Lower case only, so that a fingerprint has one spelling when it is compared as text.
bool hexDigits(std::string_view s) {
    if (s.empty() || s.size() > 128) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Goes by unsigned bytes, so those from 0x80 up, as in UTF-8 names, pass; with a signed char they
// would count as below 0x20.
bool printable(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// Leaves out space, '=' and '#', so a key cannot upset the splitting of a start line into pairs.
bool keyText(std::string_view s) {
    if (s.empty() || s.size() > 64) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
            return false;
    return true;
}

// Cuts "# <word> <rest>" into its word and rest; false for a line that is not one.
bool headerLine(std::string_view line, std::string_view& word, std::string_view& rest) {
    if (!line.starts_with("# ")) return false;
    line.remove_prefix(2);
    std::size_t space = line.find(' ');
    // A second space right after "# " would make the word empty, so it is refused.
    if (space == std::string_view::npos || space == 0) return false;
    word = line.substr(0, space);
    rest = line.substr(space + 1);
    // The rest may hold spaces inside, as a scene name can, but not at its ends; the pair loop in
    // parseRunRecord relies on that.
    return !rest.empty() && rest.front() != ' ' && rest.back() != ' ';
}

}  // namespace

// The pointer leads into `start`, so it is good only while the record lives and that list is
// unchanged. Null means the key is absent.
const std::string* RunRecord::startValue(std::string_view key) const {
    for (const auto& [k, v] : start)
        if (k == key) return &v;
    return nullptr;
}

const char* buildVersion() { return POCKET_VERSION; }

std::uint64_t maxRecordFrames(float dt) {
    // Written as a negation so that NaN gives 0 as well as zero and negative times, before the
    // division.
    if (!(dt > 0)) return 0;
    // A frame time read from a decimal text is a float a little off it: an hour of frames
    // at "1/60" is 216000, not 215999.
    return static_cast<std::uint64_t>(std::floor(kMaxRecordSeconds / static_cast<double>(dt) * (1 + 1e-6)));
}

// `out` is cleared first and filled along the way, so after a refusal it holds whatever was read
// up to then; callers must go by the result. The order of the checks matters: the size and the
// header's frame count are bounded before the script is parsed.
RecordRefusal parseRunRecord(std::string_view text, RunRecord& out, std::string& error) {
    out = RunRecord{};
    if (text.size() > kMaxRecordBytes) {
        error = "the record is " + std::to_string(text.size()) + " bytes, over the limit of " +
                std::to_string(kMaxRecordBytes);
        return RecordRefusal::TooLarge;
    }
    std::size_t at = 0;
    int lineNo = 0;
    // Gives out views into `text`, without the line end or a CR before it. When the last line has
    // no line feed, `at` ends up one past the text's size, which is why the cut for the events
    // clamps it.
    auto nextLine = [&](std::string_view& line) {
        if (at >= text.size()) return false;
        std::size_t lf = text.find('\n', at);
        if (lf == std::string_view::npos) lf = text.size();
        line = text.substr(at, lf - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        at = lf + 1;
        ++lineNo;
        return true;
    };
    auto bad = [&](const std::string& why) {
        error = "record line " + std::to_string(lineNo) + ": " + why;
        return RecordRefusal::Malformed;
    };

    std::string_view line, word, rest;
    if (!nextLine(line) || line != kFirstLine) return bad("expected '" + std::string(kFirstLine) + "'");
    // The fields in their order; each once.
    static constexpr std::string_view kOrder[] = {"version", "data", "seed", "dt", "scene", "frames"};
    // Each round reads one line and demands the next name in kOrder, so a missing, repeated or
    // swapped field fails at its own line. The last branch, without a name test, is "frames".
    for (std::string_view expected : kOrder) {
        if (!nextLine(line) || !headerLine(line, word, rest) || word != expected)
            return bad("expected '# " + std::string(expected) + " ...'");
        if (!printable(rest)) return bad("control characters in the " + std::string(expected));
        if (expected == "version") {
            if (rest.size() > 64) return bad("the version is too long");
            out.version = rest;
        } else if (expected == "data") {
            if (!hexDigits(rest)) return bad("the data fingerprint must be lower-case hex digits");
            out.data = rest;
        } else if (expected == "seed") {
            if (!wholeNumber(rest, out.seed)) return bad("the seed must be a whole number");
        } else if (expected == "dt") {
            if (!seconds(rest, out.dt) || !(out.dt >= kMinRecordFrameTime) || out.dt > 1)
                return bad("the frame time must be seconds from 0.001 to 1");
        } else if (expected == "scene") {
            if (rest.size() > 128) return bad("the scene name is too long");
            out.scene = rest;
        } else if (!wholeNumber(rest, out.frames) || out.frames == 0) {
            return bad("the frames must be a whole number above 0");
        }
    }
    // Before the events are read; those with dt lines are timed again below.
    if (out.frames > maxRecordFrames(kMinRecordFrameTime)) {
        error = "the record has " + std::to_string(out.frames) + " frames, over the limit of " +
                std::to_string(maxRecordFrames(kMinRecordFrameTime)) + " (one hour at the shortest frame time)";
        return RecordRefusal::TooLong;
    }
    // Kept outside the loop so that a key repeated on a later start line is caught too.
    std::set<std::string, std::less<>> keys;
    // Start lines go on until the claimed line, which closes the header; running out of text
    // before it is a refusal.
    for (;;) {
        if (!nextLine(line) || !headerLine(line, word, rest)) return bad("expected '# start ...' or '# claimed N'");
        if (word == "claimed") {
            if (out.start.empty()) return bad("no '# start' line before '# claimed'");
            if (!signedNumber(rest, out.claimed)) return bad("the claimed level must be a whole number");
            break;
        }
        if (word != "start") return bad("expected '# start ...' or '# claimed N'");
        std::size_t from = 0;
        // For "a=1 b=2" (7 characters) the pairs start at 0 and 4, then `from` becomes 8 and the
        // loop ends. Two spaces in a row give an empty pair, which is refused.
        while (from <= rest.size()) {
            std::size_t space = rest.find(' ', from);
            if (space == std::string_view::npos) space = rest.size();
            std::string_view pair = rest.substr(from, space - from);
            from = space + 1;
            std::size_t eq = pair.find('=');
            // The first '=' splits the pair, so a value may contain more of them. A value has 1 to
            // 256 bytes.
            if (eq == std::string_view::npos || !keyText(pair.substr(0, eq)) || eq + 1 >= pair.size() ||
                pair.size() - eq - 1 > 256 || !printable(pair.substr(eq + 1)) ||
                pair.substr(eq + 1).find('#') != std::string_view::npos)
                return bad("expected KEY=VALUE, got '" + std::string(pair) + "'");
            std::string key(pair.substr(0, eq));
            if (!keys.insert(key).second) return bad("'" + key + "' given twice");
            if (out.start.size() >= 256) return bad("too many start values");
            out.start.emplace_back(std::move(key), std::string(pair.substr(eq + 1)));
        }
    }

    // What follows is the run's script; the header's comments read as nothing to it.
    out.events = std::string(text.substr(std::min(at, text.size())));
    InputScript script;
    std::string err;
    std::string whole(text);
    if (!script.parse(whole, err)) {
        error = "record " + err;
        return RecordRefusal::Malformed;
    }
    // With 7200 frames the last one is frame 7201: an event there is taken, one at 7202 is not.
    if (script.lastFrame() > out.frames + 1) {
        error = "an event at frame " + std::to_string(script.lastFrame()) + " is past the run's last frame " +
                std::to_string(out.frames + 1);
        return RecordRefusal::Malformed;
    }
    const auto& frameTimes = script.frameTimes();
    // With a single frame time throughout, comparing the frame count is enough.
    if (frameTimes.empty()) {
        if (out.frames > maxRecordFrames(out.dt)) {
            error = "the record has " + std::to_string(out.frames) + " frames, over the limit of " +
                    std::to_string(maxRecordFrames(out.dt)) + " (one hour at its frame time)";
            return RecordRefusal::TooLong;
        }
        return RecordRefusal::None;
    }
    // The run's frames are 2 to frames + 1; each runs on the frame time last set before it.
    double played = 0;
    // `from` is the first frame not yet counted and `dt` the time it runs on. With 10 frames at
    // 0.1 and a line setting 0.2 at frame 6, frames 2 to 5 add 0.4 and frames 6 to 11 add 1.2, so
    // `played` is 1.6.
    std::uint64_t from = 2;
    float dt = out.dt;
    for (const auto& [frame, seconds] : frameTimes) {
        if (seconds < kMinRecordFrameTime) {
            error = "the frame time at frame " + std::to_string(frame) + " is under 0.001 seconds";
            return RecordRefusal::Malformed;
        }
        // A dt line at frame 1 or 2 has no frames before it to count; it just replaces the
        // header's time.
        if (frame > from) {
            played += static_cast<double>(frame - from) * dt;
            from = frame;
        }
        dt = seconds;
    }
    played += static_cast<double>(out.frames + 2 - from) * dt;
    // The same millionth of slack as in maxRecordFrames, so an hour's run is not refused for float
    // rounding.
    if (played > kMaxRecordSeconds * (1 + 1e-6)) {
        error = "the record's frames take " + std::to_string(static_cast<long long>(played)) +
                " seconds, over the limit of one hour";
        return RecordRefusal::TooLong;
    }
    return RecordRefusal::None;
}

// A refused text counts as holding as long as the refusal came with a reason. The frame times can
// be compared exactly because the writer's text reads back as the same float.
bool runRecordHolds(std::string_view text) {
    RunRecord first;
    std::string error;
    if (parseRunRecord(text, first, error) != RecordRefusal::None) return !error.empty();
    RunRecord second;
    if (parseRunRecord(writeRunRecord(first), second, error) != RecordRefusal::None) return false;
    return first.version == second.version && first.data == second.data && first.seed == second.seed &&
           first.dt == second.dt && first.scene == second.scene && first.frames == second.frames &&
           first.start == second.start && first.claimed == second.claimed && first.events == second.events;
}

std::string writeRunRecord(const RunRecord& r) {
    // The shortest text that reads back as the same float.
    char dt[32];
    // to_chars writes no terminator, so one byte is held back for it; on an error the text becomes
    // empty.
    auto [dtEnd, dtErr] = std::to_chars(dt, dt + sizeof dt - 1, r.dt);
    *(dtErr == std::errc() ? dtEnd : dt) = '\0';
    std::string out(kFirstLine);
    out += "\n# version ";
    out += r.version;
    out += "\n# data ";
    out += r.data;
    out += "\n# seed ";
    out += std::to_string(r.seed);
    out += "\n# dt ";
    out += dt;
    out += "\n# scene ";
    out += r.scene;
    out += "\n# frames ";
    out += std::to_string(r.frames);
    // A few values a line keeps the header readable.
    for (std::size_t i = 0; i < r.start.size(); i += 6) {
        // 13 values make three lines, of 6, 6 and 1. The reader joins them in the same order.
        out += "\n# start";
        for (std::size_t k = i; k < r.start.size() && k < i + 6; ++k) {
            out += ' ';
            out += r.start[k].first;
            out += '=';
            out += r.start[k].second;
        }
    }
    out += "\n# claimed ";
    out += std::to_string(r.claimed);
    out += '\n';
    out += r.events;
    return out;
}

}  // namespace host
