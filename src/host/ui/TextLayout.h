#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Vec.h"
#include "host/ui/RichText.h"

namespace host {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

// How wide a text is in a font of one pixel size; the text engine answers with the real
// font, tests may answer with fixed widths.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    virtual float width(int pixelSize, bool bold, std::string_view text) = 0;
    virtual float lineHeight(int pixelSize, bool bold) = 0;
    // Pixels from the top of a line to the baseline.
    virtual float ascent(int pixelSize, bool bold) = 0;
};

struct TextBox {
    float width = 0, height = 0;  // pixels
    float scale = 1;              // pixels per reference unit (sizes of runs are in units)
    float size = 8;               // the label's size in reference units
    Color color{};
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = true;
    float lineSpacing = 1;
    // Aligned lines and blocks start on whole multiples of this many pixels from the box's
    // top left: the art pixel, so that a pixel font's pixels fall on the art's.
    float grid = 1;
    bool operator==(const TextBox&) const = default;
};

// A run placed in the box: top-left corner in pixels from the box's top left.
struct PlacedRun {
    std::string text;
    float x = 0, y = 0, width = 0;
    int pixelSize = 8;
    bool bold = false;
    Color color{};
};

struct TextBlock {
    std::vector<PlacedRun> runs;
    float width = 0, height = 0;  // of the text, pixels
    int lines = 0;
};

// Breaks the runs into lines at spaces (a word longer than the box is broken between
// characters), at "\n" always, and places each line by the alignment. Without wrapping a
// line is as long as its text.
TextBlock layoutText(const std::vector<TextRun>& runs, const TextBox& box, TextMeasure& measure);

// A label's laid-out block, kept until what it was laid out from changes: a label is laid
// out again when its text, style, font or box changes, not every frame it is drawn.
class LaidOutText {
public:
    // The block of `text` (rich text when `rich`) in `box` with `font`, measured by `measure`.
    const TextBlock& get(std::string_view text, bool rich, const TextBox& box, const std::string& font,
                         TextMeasure& measure);
    // Layouts made so far (tests check that an unchanged label is not laid out again).
    int layouts() const { return layouts_; }

private:
    bool valid_ = false;
    bool rich_ = false;
    std::string text_;
    std::string font_;
    TextBox box_;
    TextMeasure* measure_ = nullptr;
    TextBlock block_;
    int layouts_ = 0;
};

// The pixel size a font is drawn at for `size` reference units at `scale`.
int pixelSizeFor(float size, float scale);

}  // namespace host
