/*
 * Reads the comment lines at the top of a recorded run into a RecordHeader, or refuses the record
 * with a reason. parseRecordHeader takes lines off the front until one does not start with '#',
 * checking each known key's value as it comes. Missing keys and the length of the run are checked
 * after that, since both need the whole header. The input script that follows is not looked at.
 */
#include "server/RunRecord.h"

#include <charconv>
#include <cmath>
#include <set>

namespace scores {

namespace {

constexpr std::string_view kFirstLine = "# pocket-ronin record 1";

// The number must fill the whole text: "12x", an empty value, a sign or anything above 64 bits is
// refused.
bool unsignedNumber(std::string_view s, std::uint64_t& out) {
    if (s.empty() || s.front() == '+' || s.front() == '-') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool signedNumber(std::string_view s, std::int64_t& out) {
    if (s.empty() || s.front() == '+') return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Plain decimal seconds ("0.016666668"): digits with at most one point, nothing else.
bool seconds(std::string_view s, double& out) {
    // The character test rules out signs, exponents, "inf" and "nan". A second point passes it but
    // stops from_chars early, so "1.2.3" fails the end check below.
    if (s.empty() || s.size() > 32 || s.find_first_not_of("0123456789.") != std::string_view::npos) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::fixed);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

bool hexDigits(std::string_view s) {
    return !s.empty() && s.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
}

// Lets a caller set the reason and return the failure in one statement; `why` may be null.
std::optional<RecordHeader> refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
}

}  // namespace

std::optional<RecordHeader> parseRecordHeader(std::string_view record, std::string* why) {
    // Works on the `record` parameter itself, so each call shortens what is left. A closing '\r'
    // is dropped, so files with CRLF line ends parse too, and the last line needs no newline.
    auto nextLine = [&record]() -> std::optional<std::string_view> {
        if (record.empty()) return std::nullopt;
        auto end = record.find('\n');
        std::string_view line = record.substr(0, end);
        record.remove_prefix(end == std::string_view::npos ? record.size() : end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    };
    auto first = nextLine();
    if (!first || *first != kFirstLine) {
        std::string text = "the record does not start with \"";
        text += kFirstLine;
        text += "\"";
        return refuse(why, text);
    }
    RecordHeader h;
    std::set<std::string, std::less<>> seen;
    // The '#' at the front means the text is not empty, so the line taken inside always has a
    // value. The first line without one ends the header; later comments belong to the script.
    while (!record.empty() && record.front() == '#') {
        std::string_view line = *nextLine();
        if (line.substr(0, 2) != "# ") continue;
        line.remove_prefix(2);
        // A key without a space gets an empty value, which every known key except "start" refuses.
        auto space = line.find(' ');
        std::string_view key = line.substr(0, space);
        std::string_view value = space == std::string_view::npos ? std::string_view() : line.substr(space + 1);
        static const std::set<std::string_view> kKeys{"version", "data", "seed", "dt", "scene", "frames", "start", "claimed"};
        if (!kKeys.count(key)) continue;
        // Only "start" may repeat. Its values are joined further down: "a=1 b=2" and then "c=3"
        // become "a=1 b=2 c=3".
        if (!seen.emplace(key).second && key != "start") {
            std::string text = "the header has two '";
            text += key;
            text += "' lines";
            return refuse(why, text);
        }
        bool fine = true;
        if (key == "version") {
            h.version = value;
            fine = !value.empty();
        } else if (key == "data") {
            h.data = value;
            fine = hexDigits(value);
        } else if (key == "seed") {
            fine = unsignedNumber(value, h.seed);
        } else if (key == "dt") {
            fine = seconds(value, h.dt) && h.dt > 0 && h.dt <= 1;
        } else if (key == "scene") {
            h.scene = value;
            fine = !value.empty();
        } else if (key == "frames") {
            fine = unsignedNumber(value, h.frames) && h.frames > 0;
        } else if (key == "start") {
            if (!h.start.empty() && !value.empty()) h.start += ' ';
            h.start += value;
        } else if (key == "claimed") {
            fine = signedNumber(value, h.claimed);
        }
        if (!fine) {
            std::string text = "the header's '";
            text += key;
            text += "' line does not parse";
            return refuse(why, text);
        }
    }
    // "start" is left out of this list because a record may come without it.
    for (std::string_view key : {"version", "data", "seed", "dt", "scene", "frames", "claimed"}) {
        if (!seen.count(key)) {
            std::string text = "the header has no '";
            text += key;
            text += "' line";
            return refuse(why, text);
        }
    }
    // The frame time is written rounded (1/60 s as 0.016666668), so an hour of frames
    // may come out a hair above 3600 s.
    if (static_cast<double>(h.frames) * h.dt > kMaxRecordSeconds * (1 + 1e-6))
        return refuse(why, "the run is longer than an hour");
    // An exact hour at 60 frames a second gets here: 216000 frames of 0.016666668 s make
    // 3600.000288 s, under the 3600.0036 allowed. One frame more makes about 3600.017 s and is
    // refused.
    return h;
}

}  // namespace scores
