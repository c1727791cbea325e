#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Vec.h"

namespace host {

// A stretch of text in one style.
struct TextRun {
    std::string text;
    bool bold = false;
    std::optional<Color> color;  // none: the label's colour
    float size = 0;              // reference units; 0: the label's size
    bool operator==(const TextRun&) const = default;
};

// The simple rich-text form of labels: <b>bold</b>, <color=#rrggbb(aa)>colour</color>
// and <size=12>size</size>, nested freely. A tag that is not one of these, or a closing
// tag that closes nothing, is shown as it is written, so a stray "<" never loses text.
std::vector<TextRun> parseRichText(std::string_view text);
// The whole text as one plain run.
std::vector<TextRun> plainText(std::string_view text);

}  // namespace host
