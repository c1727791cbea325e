/*
 * Rewrites JSON files in one fixed layout without altering their values. run reads the arguments,
 * filesOf expands each path, and formatText takes a file's text through parse, a tree of Value and
 * layOut, then parses the result again to compare the trees. Scalars and keys travel as the exact
 * characters of the source, so nothing is decoded or rounded on the way. Failures come back as an
 * empty optional with a message in the caller's error string, and run counts them and goes on to
 * the next file.
 */
#include "DataFormat.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

namespace dataformat {

namespace {

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about "'" + std::string(text).
std::string quoted(std::string_view text) {
    std::string q = "'";
    q.append(text).append("'");
    return q;
}

namespace fs = std::filesystem;

// Deep enough for any data file; a runaway file must not run the stack out.
constexpr int kMaxDepth = 256;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isWordChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
// UTF-8 bytes after the first of a sequence have the bits 10 on top, which is what the mask tests.
bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Columns as an editor counts them: one per character, not per UTF-8 byte.
int columns(std::string_view s) {
    // An é is the two bytes C3 A9; A9 is a continuation byte, so the pair counts as one column.
    int n = 0;
    for (unsigned char c : s)
        if (!isContinuation(c)) ++n;
    return n;
}

// The length of the UTF-8 sequence at s[i], or 0 when it is not a valid one (overlong
// forms, surrogates and code points past U+10FFFF are refused, as the game's loader does).
std::size_t utf8Length(std::string_view s, std::size_t i) {
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = at(i);
    // Continuation bytes and C0 or C1, which could only start an overlong form, give 0 here; F5
    // and above are refused on the next line.
    std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
    if (len == 0 || c > 0xF4 || i + len > s.size()) return 0;
    for (std::size_t k = 1; k < len; ++k)
        if (!isContinuation(at(i + k))) return 0;
    // The first byte alone does not settle these four cases, the second byte does: E0 80 would
    // start an overlong form, and ED A0 80 would be the surrogate U+D800. len is at least 2 here,
    // so the byte exists.
    unsigned char c1 = at(i + 1);
    if (c == 0xE0 && c1 < 0xA0) return 0;
    if (c == 0xED && c1 >= 0xA0) return 0;
    if (c == 0xF0 && c1 < 0x90) return 0;
    if (c == 0xF4 && c1 >= 0x90) return 0;
    return len;
}

// Recursive descent over one text with a single cursor, pos_. A reading method starts with pos_ on
// the first character of its item and, on success, leaves it just past the last one. A false
// result means the error is already set, and callers pass it straight up without trying to
// recover.
class Parser {
public:
    Parser(std::string_view text, const std::string& file, std::string& error) : s_(text), file_(file), error_(error) {}

    // Exactly one value with optional white space around it; the check for leftover text is what
    // refuses a file such as "1 2".
    std::optional<Value> document() {
        skipSpace();
        if (pos_ == s_.size()) {
            fail(pos_, "the file is empty: a data file holds one JSON value");
            return std::nullopt;
        }
        Value v;
        if (!value(v, 0)) return std::nullopt;
        skipSpace();
        if (pos_ != s_.size()) {
            unexpected("more text after the end of the value");
            return std::nullopt;
        }
        return v;
    }

private:
    // Returns false so that callers can report and leave in one statement. Line and column are
    // counted from the start of the text only now, which spares the parser from tracking them. For
    // "{", a line break, two spaces and x, the x is at offset 4: lineStart is 2, two columns
    // precede it, so the place is 2:3.
    bool fail(std::size_t where, const std::string& what) {
        int line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < where && i < s_.size(); ++i)
            if (s_[i] == '\n') ++line, lineStart = i + 1;
        int column = columns(s_.substr(lineStart, where - lineStart)) + 1;
        error_ = file_ + ":" + std::to_string(line) + ":" + std::to_string(column) + ": " + what;
        return false;
    }

    void skipSpace() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) ++pos_;
    }
    bool at(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
    // A designer used to other formats may well write a comment: say what to do instead.
    bool unexpected(const std::string& what) {
        return fail(pos_, at('/') ? "comments are not kept: write a \"comment\" key instead" : what);
    }

    // Callers skip white space first. depth is the number of containers around this value: 0 for
    // the outermost, and 256 is still accepted.
    bool value(Value& out, int depth) {
        if (depth > kMaxDepth) return fail(pos_, "nested deeper than " + std::to_string(kMaxDepth) + " levels");
        if (pos_ == s_.size()) return fail(pos_, "the file ends where a value should be");
        char c = s_[pos_];
        if (c == '{' || c == '[') return container(out, depth);
        out.kind = Value::Kind::Scalar;
        if (c == '"') return text(out.text);
        if (c == '-' || isDigit(c)) return number(out.text);
        if (c == '\'') return fail(pos_, "texts go in double quotes");
        // The whole word is taken before it is compared, so "truex" is not read as true with text
        // after it, and the message can quote the word as the file has it.
        std::size_t end = pos_;
        while (end < s_.size() && isWordChar(s_[end])) ++end;
        std::string_view word = s_.substr(pos_, end - pos_);
        if (word == "true" || word == "false" || word == "null") {
            out.text = std::string(word);
            pos_ = end;
            return true;
        }
        // The word is empty when the character cannot start one, such as '+' or '/'; then the
        // general message fits better.
        if (!word.empty())
            return fail(pos_, quoted(word) + " is not a value (texts go in double quotes)");
        return unexpected("expected a value: an object, a list, a text, a number, true, false or null");
    }

    // Arrays and objects share this loop; an object only reads a key and a colon ahead of the
    // value. The key is pushed just before its item, so keys[i] belongs to items[i]. Repeated keys
    // are all kept, in order.
    bool container(Value& out, int depth) {
        bool isObject = s_[pos_] == '{';
        char close = isObject ? '}' : ']';
        out.kind = isObject ? Value::Kind::Object : Value::Kind::Array;
        ++pos_;
        skipSpace();
        if (at(close)) return ++pos_, true;
        for (;;) {
            if (isObject) {
                std::string key;
                if (!at('"')) return unexpected("expected a key in double quotes");
                if (!text(key)) return false;
                skipSpace();
                if (!at(':')) return unexpected("expected ':' after the key " + key);
                ++pos_;
                skipSpace();
                out.keys.push_back(std::move(key));
            }
            // The item is parsed in place. The reference stays good during the recursion because
            // that call grows only the new item's own lists, not this one.
            out.items.emplace_back();
            if (!value(out.items.back(), depth + 1)) return false;
            skipSpace();
            if (at(close)) return ++pos_, true;
            if (!at(','))
                return unexpected(isObject ? "expected ',' or '}' after a member" : "expected ',' or ']' after an item");
            // The comma's place is kept because a trailing comma is reported there, not at the
            // bracket after it, which may be lines below.
            std::size_t comma = pos_++;
            skipSpace();
            if (at(close))
                return fail(comma, isObject ? "a comma with no member after it before '}'"
                                            : "a comma with no item after it before ']'");
        }
    }

    // Reads four hex digits after "\u" at pos_; -1 when they are not there.
    long hex4() {
        if (pos_ + 4 > s_.size()) return -1;
        long v = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            char c = s_[pos_ + k];
            if (!isHex(c)) return -1;
            // Setting bit 0x20 turns a capital letter into its small one, so 'E' and 'e' both give
            // 14. For "00e9" the value goes 0, 0, 14, then 14 * 16 + 9 = 233.
            v = v * 16 + (isDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
        }
        pos_ += 4;
        return v;
    }

    // Reads a text value or a key. Escapes are checked but not decoded: out gets the source
    // characters from the opening quote to the closing one, both included.
    bool text(std::string& out) {
        std::size_t start = pos_++;
        while (pos_ < s_.size()) {
            unsigned char c = static_cast<unsigned char>(s_[pos_]);
            if (c == '"') {
                ++pos_;
                out = std::string(s_.substr(start, pos_ - start));
                return true;
            }
            // Leaving the loop leads to the message at the end, which points at the opening quote
            // rather than at the line break.
            if (c == '\n') break;
            if (c < 0x20) return fail(pos_, "a control character in a text must be written as an escape");
            if (c >= 0x80) {
                std::size_t len = utf8Length(s_, pos_);
                if (len == 0) return fail(pos_, "not UTF-8 text");
                pos_ += len;
                continue;
            }
            ++pos_;
            if (c != '\\') continue;
            if (pos_ == s_.size() || s_[pos_] == '\n') break;
            char e = s_[pos_++];
            if (e == 'u') {
                // pos_ is already past the 'u', so two back is the backslash; the messages below
                // point there and quote the digits from escape + 2.
                std::size_t escape = pos_ - 2;
                long cp = hex4();
                if (cp < 0) return fail(escape, "'\\u' takes four hex digits");
                if (cp >= 0xDC00 && cp <= 0xDFFF)
                    return fail(escape, "a low surrogate '\\u" + std::string(s_.substr(escape + 2, 4)) +
                                            "' without a high one before it");
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    long low = s_.substr(pos_, 2) == "\\u" ? (pos_ += 2, hex4()) : -1;
                    if (low < 0xDC00 || low > 0xDFFF)
                        return fail(escape, "a high surrogate '\\u" + std::string(s_.substr(escape + 2, 4)) +
                                                "' must be followed by a low one");
                }
            } else if (std::string_view("\"\\/bfnrt").find(e) == std::string_view::npos) {
                return fail(pos_ - 2, "'\\" + std::string(1, e) + "' is not an escape of JSON");
            }
        }
        return fail(start, "a text that is not closed on its line");
    }

    // Takes the longest run of characters that may occur in a number, then checks that run against
    // the JSON grammar. Because of this "1.2.3" is reported whole instead of as 1 with odd text
    // after it.
    bool number(std::string& out) {
        std::size_t start = pos_;
        std::size_t end = pos_;
        while (end < s_.size() && (isDigit(s_[end]) || std::string_view("+-.eE").find(s_[end]) != std::string_view::npos))
            ++end;
        std::string_view n = s_.substr(start, end - start);
        std::size_t i = 0;
        // Steps over a run of digits and tells whether there was at least one, which refuses "-",
        // "1." and "1e".
        auto digits = [&] {
            std::size_t from = i;
            while (i < n.size() && isDigit(n[i])) ++i;
            return i > from;
        };
        bool ok = true;
        if (i < n.size() && n[i] == '-') ++i;
        // A leading zero stands alone: in "01" the check stops after the 0, i is 1 while the size
        // is 2, and the number is refused below.
        if (i < n.size() && n[i] == '0')
            ++i;
        else
            ok = digits();
        if (ok && i < n.size() && n[i] == '.') ++i, ok = digits();
        if (ok && i < n.size() && (n[i] == 'e' || n[i] == 'E')) {
            ++i;
            if (i < n.size() && (n[i] == '+' || n[i] == '-')) ++i;
            ok = digits();
        }
        if (!ok || i != n.size()) return fail(start, quoted(n) + " is not a JSON number");
        out = std::string(n);
        pos_ = end;
        return true;
    }

    // A view, not a copy: the text must outlive the parser, as must the file name and the error
    // string held by reference.
    std::string_view s_;
    const std::string& file_;
    std::string& error_;
    std::size_t pos_ = 0;
};

// A line with a long list inside another value is hard to read at any length, so only values
// whose inner arrays and objects (at every depth) are short are candidates for one line.
bool mayTakeOneLine(const Value& v) {
    // The limit applies to the containers inside v, not to v itself: a list of ten [1, 2] pairs is
    // a candidate, while [[1, 2, 3, 4, 5]] is not because its inner list has five items.
    return std::all_of(v.items.begin(), v.items.end(), [](const Value& e) {
        return e.kind == Value::Kind::Scalar || (e.items.size() <= kShortList && mayTakeOneLine(e));
    });
}

// Does not look at width or member count; write decides whether the result may be used. An empty
// container comes out as [] or {}.
void writeOneLine(const Value& v, std::string& out) {
    if (v.kind == Value::Kind::Scalar) {
        out += v.text;
        return;
    }
    bool isObject = v.kind == Value::Kind::Object;
    out += isObject ? '{' : '[';
    for (std::size_t i = 0; i < v.items.size(); ++i) {
        if (i) out += ", ";
        if (isObject) out += v.keys[i] + ": ";
        writeOneLine(v.items[i], out);
    }
    out += isObject ? '}' : ']';
}

// `lead` is what the line holds before the value (indent, key), `trail` the comma after it.
void write(const Value& v, int indent, int lead, int trail, std::string& out) {
    // The caller has already written the indent and key, and adds the comma and line break
    // afterwards. indent is that of the line v starts on, and the closing bracket returns to it.
    if (v.kind == Value::Kind::Scalar || v.items.empty()) return writeOneLine(v, out);
    if (mayTakeOneLine(v)) {
        std::string line;
        writeOneLine(v, line);
        // The line is built first and then measured. With a lead of 4 and a comma to follow, 95
        // columns still fit (4 + 95 + 1 = 100) and 96 do not.
        if (lead + columns(line) + trail <= kWidth) {
            out += line;
            return;
        }
    }
    bool isObject = v.kind == Value::Kind::Object;
    std::string inner(static_cast<std::size_t>(indent + 2), ' ');
    out += isObject ? "{\n" : "[\n";
    for (std::size_t i = 0; i < v.items.size(); ++i) {
        bool last = i + 1 == v.items.size();
        out += inner;
        int keyWidth = 0;
        if (isObject) {
            out += v.keys[i] + ": ";
            // The 2 is for the colon and the space. A key "name" is 6 columns with its quotes, so
            // directly inside the outermost object its value starts with a lead of 2 + 6 + 2 = 10.
            keyWidth = columns(v.keys[i]) + 2;
        }
        write(v.items[i], indent + 2, indent + 2 + keyWidth, last ? 0 : 1, out);
        out += last ? "\n" : ",\n";
    }
    out += std::string(static_cast<std::size_t>(indent), ' ');
    out += isObject ? '}' : ']';
}

// The limits appear here as plain text, so a change to kWidth, kShortList or the indent has to be
// made here too.
const char* kUsage = R"(usage: pocket-format-data [--check] PATH...

Writes the game's JSON data (scenes, templates, config, animations, physics materials) in
the house style. A PATH is a file, or a folder: its .json files, folders below included.

  (no option)  rewrites in place the files that are not in the style, and names them
  --check      changes nothing: names the files that are not in the style (or not JSON)
               and exits with 1 if there is any
  --help       shows this text

The style:
  - two spaces of indent per level; keys stay in their order, and numbers and texts stay
    exactly as written (2.8125, 1, 1.0, 1e-3 and "\u00e9" are left as they are);
  - an array or object goes on one line when no array or object inside it has more than
    4 members ([2, 0.5], [1, 1, 1, 1], {"type": "CameraShake"} and lists of them are
    fine) and that line, with its indent, key and comma, fits in 100 columns; otherwise
    each of its members goes on a line of its own, written by the same rule;
  - [] and {} when empty, one space after ':' and ',', and a newline at the end.
Formatting never changes what a file means, and a formatted file stays as it is.

Exit code: 0 when all is well; 1 when a file is not in the style (--check), or cannot be
read, parsed or written; 2 for wrong arguments.
)";

// Binary mode keeps line endings as they are on disk. A file with \r\n therefore differs from the
// laid out text, which uses \n, and counts as not formatted.
std::optional<std::string> readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Written beside the file and renamed over it, so a failed write never leaves half a file.
bool writeFile(const fs::path& path, const std::string& text) {
    fs::path temporary = path;
    // Staying in the same folder keeps the rename within one file system. The added ending also
    // means filesOf does not take the temporary file for a .json file.
    temporary += ".formatting";
    {
        // The inner scope closes the stream before the rename. The flush pushes buffered text out
        // while a failure can still stop the replacement.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    if (ec) fs::remove(temporary, ec);
    return !ec;
}

// The files a path stands for, in name order so that the output is the same every time.
std::vector<fs::path> filesOf(const fs::path& path, std::string& error) {
    // A path that is not a folder is taken whatever its extension; the .json filter applies only
    // to files found inside folders. The caller must look at error before using the list, since a
    // missing path is still returned in it.
    std::error_code ec;
    if (!fs::is_directory(path, ec)) {
        if (!fs::exists(path, ec)) error = path.string() + ": no such file or folder";
        return {path};
    }
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) error = path.string() + ": " + ec.message();
    else if (files.empty()) error = path.string() + ": no .json files in this folder";
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

// The tree owns copies of its strings, so it may outlive the text it was parsed from.
std::optional<Value> parse(std::string_view text, const std::string& file, std::string& error) {
    return Parser(text, file, error).document();
}

std::string layOut(const Value& v) {
    std::string out;
    // The outermost value starts at column 0 with nothing before it and no comma after it.
    write(v, 0, 0, 0, out);
    out += '\n';
    return out;
}

std::optional<std::string> formatText(std::string_view text, const std::string& file, std::string& error) {
    auto tree = parse(text, file, error);
    if (!tree) return std::nullopt;
    std::string out = layOut(*tree);
    // Cheap insurance for the promise that formatting never changes a value.
    std::string again;
    // Errors of this second parse go to a string of their own, because their positions would refer
    // to the new text and not to the user's file.
    auto check = parse(out, file, again);
    // The comparison covers kinds, spelling, key order and items at every depth, so even 1.0
    // turning into 1 would be caught.
    if (!check || *check != *tree) {
        error = file + ": the formatter would change the file's values; left as it is";
        return std::nullopt;
    }
    return out;
}

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    bool check = false;
    std::vector<std::string> paths;
    for (const auto& a : args) {
        // Arguments are handled in order, so help wins over an unknown option that comes after it.
        // No file is touched until they have all been read.
        if (a == "--help" || a == "-h") {
            out << kUsage;
            return 0;
        }
        if (a == "--check")
            check = true;
        else if (!a.empty() && a[0] == '-')
            return err << "pocket-format-data: unknown option " << a << "\n\n" << kUsage, 2;
        else
            paths.push_back(a);
    }
    if (paths.empty()) return err << kUsage, 2;

    int unformatted = 0, broken = 0, files = 0;
    for (const auto& p : paths) {
        std::string error;
        auto listed = filesOf(p, error);
        // A bad path is counted and skipped, and the remaining paths are still processed.
        if (!error.empty()) {
            err << error << "\n";
            ++broken;
            continue;
        }
        for (const auto& file : listed) {
            ++files;
            std::string name = file.string();
            auto text = readFile(file);
            if (!text) {
                err << name << ": cannot read the file\n";
                ++broken;
                continue;
            }
            auto formatted = formatText(*text, name, error);
            if (!formatted) {
                err << error << "\n";
                ++broken;
            } else if (*formatted != *text) {
                // Counted in both modes, but without --check the count has no effect on the exit
                // code.
                ++unformatted;
                if (check) {
                    out << name << ": not formatted\n";
                } else if (writeFile(file, *formatted)) {
                    out << name << ": formatted\n";
                } else {
                    err << name << ": cannot write the file\n";
                    ++broken;
                }
            }
        }
    }
    if (check && unformatted)
        out << unformatted << " of " << files << " files not formatted: run pocket-format-data on them\n";
    // Rewriting three files without trouble returns 0; finding the same three with --check returns
    // 1. A broken file gives 1 in either mode.
    return unformatted && check ? 1 : broken ? 1 : 0;
}

}  // namespace dataformat
