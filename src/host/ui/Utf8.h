#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace host {

// Byte length of the UTF-8 character that starts at `i` (1 for a stray byte, so a broken
// text still moves forward).
std::size_t utf8CharLength(std::string_view s, std::size_t i);
// Characters (code points) in the text.
std::size_t utf8Count(std::string_view s);
// The text without its last character.
void utf8PopBack(std::string& s);
// Keeps at most `count` characters, never cutting one in half.
std::string utf8Prefix(std::string_view s, std::size_t count);
// Drops control characters (line breaks, tabs, escapes) and broken sequences: what a
// one-line field may hold.
std::string utf8SingleLine(std::string_view s);

}  // namespace host
