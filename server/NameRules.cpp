/*
 * Turns the name segment of an add into a name that can be stored, or says why not.
 * nameFromSegment undoes the escapes first and only then has nameProblem check the result, so an
 * escaped control character or "|" is caught just as a plain one is. The escapes yield bytes, and
 * the check then decodes those bytes as UTF-8 one code point at a time.
 */
#include "server/NameRules.h"

#include <cstdint>

namespace scores {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code point starting at s[i], advancing i; nothing for a broken sequence.
std::optional<std::uint32_t> nextCodePoint(std::string_view s, std::size_t& i) {
    // Plain char may be signed, and 0xC3 would then be negative and pass the b < 0x80 test below.
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char b = byte(i);
    std::size_t length;
    std::uint32_t cp;
    // The smallest code point that needs this length; anything below it is an overlong form. The
    // bytes C0 AF decode to 0x2F, under 0x80, and are refused.
    std::uint32_t least;
    if (b < 0x80) {
        ++i;
        return b;
    } else if ((b & 0xE0) == 0xC0) {
        length = 2, cp = b & 0x1F, least = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
        length = 3, cp = b & 0x0F, least = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
        length = 4, cp = b & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    // Checked before the continuation bytes are read, so a sequence cut off by the end never reads
    // past it.
    if (i + length > s.size()) return std::nullopt;
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char c = byte(i + k);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes 3 * 64 + 0x29 =
        // 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    i += length;
    return cp;
}

}  // namespace

std::optional<std::string> unescapeSegment(std::string_view segment) {
    std::string out;
    out.reserve(segment.size());
    for (std::size_t i = 0; i < segment.size(); ++i) {
        char c = segment[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both digits must lie inside the segment: "%4" has size 2, and 0 + 2 >= 2 refuses it.
            if (i + 2 >= segment.size()) return std::nullopt;
            int hi = hexValue(segment[i + 1]);
            int lo = hexValue(segment[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            out += static_cast<char>(hi * 16 + lo);
            // Skips the digits without looking at the result again, so "%2B" gives "+" and not a
            // space.
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::string nameProblem(std::string_view name) {
    if (name.empty()) return "the name is empty";
    std::size_t characters = 0;
    for (std::size_t i = 0; i < name.size();) {
        auto cp = nextCodePoint(name, i);
        if (!cp) return "the name is not valid UTF-8";
        if (*cp < 0x20 || (*cp >= 0x7F && *cp <= 0x9F)) return "the name holds a control character";
        if (*cp == '|') return "the name holds a '|'";
        // Counts code points, not bytes: twelve four-byte characters, 48 bytes, still pass. The
        // thirteenth ends the walk.
        if (++characters > kMaxNameCharacters) return "the name is longer than 12 characters";
    }
    return {};
}

std::optional<std::string> nameFromSegment(std::string_view segment, std::string* why) {
    auto name = unescapeSegment(segment);
    if (!name) {
        if (why) *why = "the name has a '%' without two hex digits";
        return std::nullopt;
    }
    std::string problem = nameProblem(*name);
    if (!problem.empty()) {
        if (why) *why = problem;
        return std::nullopt;
    }
    return name;
}

}  // namespace scores
