/*
 * Steps through UTF-8 text one character at a time. validLength() decides what a whole sequence
 * is; counting, cutting and deleting treat a broken byte as one character, while utf8SingleLine()
 * drops it.
 */
#include "host/ui/Utf8.h"

namespace host {

namespace {
bool continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Length of a well-formed sequence at i, or 0.
std::size_t validLength(std::string_view s, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length: 0xE2 shifted right by 4 is 0xE, so 3 bytes. A
    // continuation byte in this place gives 0.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > s.size()) return 0;
    for (std::size_t k = 1; k < n; ++k)
        if (!continuation(static_cast<unsigned char>(s[i + k]))) return 0;
    return n;
}
}  // namespace

std::size_t utf8CharLength(std::string_view s, std::size_t i) {
    if (i >= s.size()) return 0;
    std::size_t n = validLength(s, i);
    return n ? n : 1;
}

std::size_t utf8Count(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i += utf8CharLength(s, i)) ++count;
    return count;
}

void utf8PopBack(std::string& s) {
    if (s.empty()) return;
    // Steps back over at most three continuation bytes, since a sequence has at most four.
    std::size_t i = s.size() - 1;
    while (i > 0 && continuation(static_cast<unsigned char>(s[i])) && s.size() - i < 4) --i;
    // If the character found does not end exactly at the end of the text, only the last byte goes:
    // "a" followed by a stray 0x80 loses just the 0x80.
    if (utf8CharLength(s, i) != s.size() - i) i = s.size() - 1;
    s.erase(i);
}

std::string utf8Prefix(std::string_view s, std::size_t count) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < count && i < s.size(); ++n) i += utf8CharLength(s, i);
    return std::string(s.substr(0, i));
}

std::string utf8SingleLine(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = validLength(s, i);
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (n == 0) {
            ++i;
            continue;
        }
        // Besides the ASCII controls this catches U+0080 to U+009F, which are encoded as 0xC2
        // followed by 0x80 to 0x9F.
        bool control = (n == 1 && (c < 0x20 || c == 0x7F)) ||
                       (n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0);
        if (!control) out.append(s.substr(i, n));
        i += n;
    }
    return out;
}

}  // namespace host
