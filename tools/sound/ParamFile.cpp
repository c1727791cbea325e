/*
 * Splits a parameter text into sections of key and value lines, and offers the small readers that
 * callers use on the values. ParamFile::parse walks the text line by line, cuts comments, trims,
 * then either opens a section or adds a parameter to the latest one. Meaning is left to the
 * callers: unknown kinds, unknown keys and repeated keys pass through here. Each entry keeps its
 * line number, which callers hand back to where() to report their own errors.
 */
#include "ParamFile.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace sound {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::string ParamFile::where(int line, std::string_view message) const {
    return label_ + ":" + std::to_string(line) + ": " + std::string(message);
}

bool ParamFile::parse(std::string_view text, std::string label, std::string& error) {
    // Stored before any line is read, because where() builds the error messages below from it.
    label_ = std::move(label);
    sections_.clear();
    // The unnamed section takes the lines above the first header, and it keeps sections_.back()
    // valid from the first line on.
    sections_.push_back({"", "", 0, {}});
    int lineNo = 0;
    std::size_t pos = 0;
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        // A comment starts at a '#' that begins a word, so sharps such as F#4 stay notes.
        for (std::size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line = line.substr(0, i);
                break;
            }
        line = trim(line);
        if (line.empty()) {
            if (end == text.size()) break;
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']') {
                error = where(lineNo, "a section header needs a closing ']'");
                return false;
            }
            auto words = splitWords(line.substr(1, line.size() - 2));
            if (words.empty() || words.size() > 2) {
                error = where(lineNo, "a section header is \"[kind]\" or \"[kind name]\"");
                return false;
            }
            sections_.push_back({words[0], words.size() > 1 ? words[1] : "", lineNo, {}});
        } else {
            // Splits at the first '=', so a value may hold more of them. An empty value is
            // accepted here and left to the reader of that key.
            auto eq = line.find('=');
            if (eq == std::string_view::npos) {
                error = where(lineNo, "expected \"key = value\", got \"" + std::string(line) + "\"");
                return false;
            }
            std::string_view key = trim(line.substr(0, eq));
            std::string_view value = trim(line.substr(eq + 1));
            if (key.empty()) {
                error = where(lineNo, "a line starts with '=' and has no key");
                return false;
            }
            sections_.back().params.push_back({std::string(key), std::string(value), lineNo});
        }
        if (end == text.size()) break;
    }
    return true;
}

bool parseNumber(std::string_view text, double& out) {
    // strtod needs a terminating zero, which a string_view does not promise, hence the copy.
    std::string s(text);
    if (s.empty()) return false;
    char* endp = nullptr;
    errno = 0;
    double v = std::strtod(s.c_str(), &endp);
    // The whole text has to be used up, so "12x" fails, and isfinite turns away "inf" and "nan",
    // which strtod accepts. On failure `out` keeps its old value.
    if (errno != 0 || endp != s.c_str() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
        // Blanks at the end of the text leave i equal to start, and no empty word is added for
        // them.
        if (i > start) out.emplace_back(text.substr(start, i - start));
    }
    return out;
}

}  // namespace sound
