/*
 * Turns source files into what an include check needs: their #include lines, and their code with
 * comments and literals blanked. scanTree walks the folders, reads each .h or .cpp file once and
 * hands the same raw text to the two text functions. readIncludes has to see the raw text, since
 * blanking would erase a quoted target. No state is kept between files.
 */
#include "IncludeScan.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace checks {

namespace fs = std::filesystem;

std::vector<Include> readIncludes(const std::string& text) {
    std::vector<Include> out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::size_t i = line.find_first_not_of(" \t");
        if (i == std::string::npos || line[i] != '#') continue;
        i = line.find_first_not_of(" \t", i + 1);
        if (i == std::string::npos || line.compare(i, 7, "include") != 0) continue;
        i = line.find_first_not_of(" \t", i + 7);
        // Only a literal target counts, so a macro after the directive, or a longer word such as
        // include_next, is passed over.
        if (i == std::string::npos || (line[i] != '"' && line[i] != '<')) continue;
        char close = line[i] == '"' ? '"' : '>';
        std::size_t end = line.find(close, i + 1);
        if (end == std::string::npos) continue;
        out.push_back({number, line.substr(i + 1, end - i - 1), close == '>'});
    }
    return out;
}

// A single pass over a copy, overwriting characters in place. Length and line breaks stay the
// same, so a position in the result is the same position in the source.
std::string withoutCommentsAndStrings(const std::string& text) {
    std::string out = text;
    enum { Code, Line, Block, Quote, Char } state = Code;
    for (std::size_t i = 0; i < out.size(); ++i) {
        char c = out[i];
        char next = i + 1 < out.size() ? out[i + 1] : '\0';
        switch (state) {
        case Code:
            if (c == '/' && next == '/') state = Line;
            else if (c == '/' && next == '*') state = Block;
            else if (c == '"') state = Quote;
            else if (c == '\'') state = Char;
            else continue;
            out[i] = ' ';
            break;
        case Line:
            if (c == '\n') state = Code;
            else out[i] = ' ';
            break;
        case Block:
            if (c == '*' && next == '/') {
                // Both characters go at once, so the closing slash is not read again as the start
                // of another comment.
                out[i] = out[i + 1] = ' ';
                ++i;
                state = Code;
            } else if (c != '\n') {
                out[i] = ' ';
            }
            break;
        case Quote:
        case Char:
            if (c == '\\' && next != '\0') {
                // The escaped character is consumed with its backslash, so \" does not end the
                // literal. An escaped line break stays, to keep the line count.
                out[i] = ' ';
                if (next != '\n') out[i + 1] = ' ';
                ++i;
            } else if ((state == Quote && c == '"') || (state == Char && c == '\'') || c == '\n') {
                // An unescaped line break also ends the literal, so an unclosed quote does not
                // blank the lines below it.
                if (c != '\n') out[i] = ' ';
                state = Code;
            } else {
                out[i] = ' ';
            }
            break;
        }
    }
    return out;
}

std::vector<SourceFile> scanTree(const fs::path& root, const std::vector<std::string>& folders) {
    std::vector<SourceFile> files;
    for (const auto& folder : folders) {
        std::error_code ec;
        fs::path base = root / folder;
        if (!fs::is_directory(base, ec)) continue;
        for (auto it = fs::recursive_directory_iterator(base, ec); it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (ec) break;
            if (!it->is_regular_file()) continue;
            std::string ext = it->path().extension().string();
            if (ext != ".h" && ext != ".cpp") continue;
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            SourceFile f;
            f.path = fs::relative(it->path(), root).generic_string();
            f.includes = readIncludes(text.str());
            f.code = withoutCommentsAndStrings(text.str());
            files.push_back(std::move(f));
        }
    }
    // Directory iteration has no fixed order; sorting makes the result repeatable.
    std::sort(files.begin(), files.end(), [](const SourceFile& a, const SourceFile& b) { return a.path < b.path; });
    return files;
}

}  // namespace checks
