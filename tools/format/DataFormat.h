#pragma once
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dataformat {

// A JSON value as the file spells it: numbers, texts and keys keep their exact characters
// (escapes, exponents, trailing zeros), so writing it back can never change a value.
struct Value {
    enum class Kind { Scalar, Array, Object };
    Kind kind = Kind::Scalar;
    std::string text;               // a scalar as written; texts with their quotes
    std::vector<std::string> keys;  // an object's keys as written, in file order
    std::vector<Value> items;       // an array's items, or an object's values beside `keys`

    bool operator==(const Value&) const = default;
};

// Parses strict JSON (what the game's loader reads, less the comments it would skip).
// On failure returns nothing and sets `error` to "file:line:column: what".
std::optional<Value> parse(std::string_view text, const std::string& file, std::string& error);

// The house style: two-space indents, keys in file order, and an array or object written
// on one line when none inside it has more than kShortList members and that line fits in
// kWidth columns. Ends with a newline.
constexpr int kWidth = 100;
constexpr std::size_t kShortList = 4;
std::string layOut(const Value& v);

// parse then layOut; on a parse error returns nothing, with the error set.
std::optional<std::string> formatText(std::string_view text, const std::string& file, std::string& error);

// The command line of pocket-format-data (its usage text says what the arguments mean);
// returns the exit code.
int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace dataformat
