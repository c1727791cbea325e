#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace checks {

struct Include {
    int line = 0;
    std::string target;  // what is between the quotes or angle brackets
    bool angled = false;
};

// One source file of the tree, by its path from the tree's root ("src/host/core/App.h").
struct SourceFile {
    std::string path;
    std::vector<Include> includes;
    // The text with comments and string literals blanked out, for looking up names.
    std::string code;
};

// Every .h and .cpp file under the given folders of `root` (missing folders are skipped),
// sorted by path.
std::vector<SourceFile> scanTree(const std::filesystem::path& root, const std::vector<std::string>& folders);
// The #include lines of one file's text.
std::vector<Include> readIncludes(const std::string& text);
// The text with // and /* */ comments and "..." literals replaced by spaces.
std::string withoutCommentsAndStrings(const std::string& text);

}  // namespace checks
