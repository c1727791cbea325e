#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sound {

// One "key = value" line of a parameter file, with where it came from for messages.
struct Param {
    std::string key;
    std::string value;
    int line = 0;
};

// A "[kind name]" block of a parameter file and its lines. Lines before the first block
// belong to an unnamed block of kind "".
struct ParamSection {
    std::string kind;
    std::string name;
    int line = 0;
    std::vector<Param> params;
};

// The readable text format both tools take: "# comments" (a '#' that begins a word),
// "[section name]" headers and "key = value" lines.
class ParamFile {
public:
    // False with "file:line: why" in `error`.
    bool parse(std::string_view text, std::string label, std::string& error);
    const std::string& label() const { return label_; }
    const std::vector<ParamSection>& sections() const { return sections_; }
    // "file:line: message".
    std::string where(int line, std::string_view message) const;

private:
    std::string label_;
    std::vector<ParamSection> sections_;
};

// Value readers: false with a message when the text is not what is wanted.
bool parseNumber(std::string_view text, double& out);
std::vector<std::string> splitWords(std::string_view text);

}  // namespace sound
