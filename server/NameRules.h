#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace scores {

inline constexpr std::size_t kMaxNameCharacters = 12;

// The name segment of an add, unescaped once: "%" and two hex digits (either case) is
// that byte, "+" is a space, anything else stands for itself. Nothing for a "%" without
// two hex digits after it.
std::optional<std::string> unescapeSegment(std::string_view segment);

// Why a name is refused; empty when it is fine. A name is 1 to 12 characters of valid
// UTF-8 (no overlong forms, no surrogates) without control characters (C0, DEL, C1), and
// without "|", which separates the fields of a board's lines.
std::string nameProblem(std::string_view name);

// The name an add's segment stands for, or nothing (`why` says what was wrong).
std::optional<std::string> nameFromSegment(std::string_view segment, std::string* why = nullptr);

}  // namespace scores
