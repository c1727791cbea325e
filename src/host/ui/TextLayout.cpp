#include "host/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "host/ui/Utf8.h"

namespace host {

int pixelSizeFor(float size, float scale) {
    float px = std::round(size * scale);
    return static_cast<int>(std::clamp(px, 1.0f, 512.0f));
}

namespace {

// Widths within this of the box's still fit: sums of glyph widths do not come out exact.
constexpr float kFitSlack = 0.01f;

struct Style {
    int px = 8;
    bool bold = false;
    Color color{};
};

struct Piece {
    std::string text;
    bool space = false;
    Style style;
    float width = 0;
};

struct Line {
    std::vector<Piece> pieces;
    float width = 0;
    float height = 0;
    float ascent = 0;
};

// Splits a run into words, spaces and line breaks ("\n" comes back as a lone piece).
void split(const std::string& text, std::vector<std::string>& out) {
    std::string cur;
    bool curSpace = false;
    for (char c : text) {
        if (c == '\n') {
            if (!cur.empty()) out.push_back(cur);
            out.push_back("\n");
            cur.clear();
            continue;
        }
        bool sp = c == ' ';
        if (!cur.empty() && sp != curSpace) {
            out.push_back(cur);
            cur.clear();
        }
        curSpace = sp;
        cur += c;
    }
    if (!cur.empty()) out.push_back(cur);
}

void dropTrailingSpaces(Line& l) {
    while (!l.pieces.empty() && l.pieces.back().space) {
        l.width -= l.pieces.back().width;
        l.pieces.pop_back();
    }
}

// Fills lines with the pieces of the runs in turn, starting a line where the box is full
// and at every "\n".
class LineBreaker {
public:
    LineBreaker(const TextBox& box, TextMeasure& measure)
        : box_(box), measure_(measure), basePx_(pixelSizeFor(box.size, box.scale)), lines_(1) {}

    void add(const TextRun& run) {
        const Style style{run.size > 0 ? pixelSizeFor(run.size, box_.scale) : basePx_, run.bold,
                          run.color.value_or(box_.color)};
        std::vector<std::string> words;
        split(run.text, words);
        for (const std::string& w : words) {
            if (w == "\n") {
                // A line with nothing but its break is still as tall as the run's text.
                makeRoomFor(style);
                startLine();
            } else {
                addWord(w, style);
            }
        }
    }

    std::vector<Line> finish() {
        Line& last = lines_.back();
        dropTrailingSpaces(last);
        // An empty last line is still as tall as the label's own text.
        if (last.height == 0) {
            last.height = measure_.lineHeight(basePx_, false) * box_.lineSpacing;
            last.ascent = measure_.ascent(basePx_, false);
        }
        return std::move(lines_);
    }

private:
    void addWord(const std::string& w, const Style& style) {
        makeRoomFor(style);
        Piece p{w, w.front() == ' ', style, widthOf(style, w)};
        if (!fits(p) && !lines_.back().pieces.empty()) {
            startLine();
            makeRoomFor(style);
        }
        if (box_.wrap && !p.space && p.width > box_.width + kFitSlack)
            breakWord(w, style);
        else
            put(std::move(p));
    }

    bool fits(const Piece& p) const {
        return !box_.wrap || p.space || lines_.back().width + p.width <= box_.width + kFitSlack;
    }

    // Too long for any line: as many characters as fit on each line, then the next line.
    void breakWord(const std::string& w, const Style& style) {
        std::string part;
        float partWidth = 0;
        for (std::size_t i = 0; i < w.size();) {
            const std::size_t n = utf8CharLength(w, i);
            std::string next = part + w.substr(i, n);
            const float nextWidth = widthOf(style, next);
            if (nextWidth > box_.width + kFitSlack && !part.empty()) {
                put({part, false, style, partWidth});
                startLine();
                makeRoomFor(style);
                part = w.substr(i, n);
                partWidth = widthOf(style, part);
            } else {
                part = std::move(next);
                partWidth = nextWidth;
            }
            i += n;
        }
        if (!part.empty()) put({part, false, style, partWidth});
    }

    // The line grows to the tallest text on it.
    void makeRoomFor(const Style& style) {
        Line& l = lines_.back();
        l.ascent = std::max(l.ascent, measure_.ascent(style.px, style.bold));
        l.height = std::max(l.height, measure_.lineHeight(style.px, style.bold) * box_.lineSpacing);
    }

    void startLine() {
        dropTrailingSpaces(lines_.back());
        lines_.emplace_back();
    }

    void put(Piece p) {
        Line& l = lines_.back();
        if (p.space && l.pieces.empty() && lines_.size() > 1) return;  // a wrapped line starts with its word
        l.width += p.width;
        l.pieces.push_back(std::move(p));
    }

    float widthOf(const Style& style, const std::string& text) { return measure_.width(style.px, style.bold, text); }

    const TextBox& box_;
    TextMeasure& measure_;
    const int basePx_;
    std::vector<Line> lines_;
};

// Rounds down to the box's grid (whole pixels at the least).
float onGrid(const TextBox& box, float pixels) {
    const float g = std::max(1.0f, box.grid);
    return std::floor(pixels / g + kFitSlack) * g;
}

float lineLeft(const TextBox& box, float lineWidth) {
    if (box.align == HAlign::Left) return 0;
    if (box.align == HAlign::Center) return onGrid(box, (box.width - lineWidth) / 2);
    return onGrid(box, box.width - lineWidth);
}

float blockTop(const TextBox& box, float blockHeight) {
    if (box.valign == VAlign::Top) return 0;
    if (box.valign == VAlign::Middle) return onGrid(box, (box.height - blockHeight) / 2);
    return onGrid(box, box.height - blockHeight);
}

// Neighbours in one style become one run: one texture instead of one per word.
void appendRun(TextBlock& block, const Piece& p, float x, float top) {
    PlacedRun* last = block.runs.empty() ? nullptr : &block.runs.back();
    const Style& s = p.style;
    if (last && last->y == top && last->pixelSize == s.px && last->bold == s.bold && last->color == s.color &&
        std::abs(last->x + last->width - x) < 0.01f) {
        last->text += p.text;
        last->width += p.width;
    } else {
        block.runs.push_back({p.text, x, top, p.width, s.px, s.bold, s.color});
    }
}

// Stacks the lines in the box, each aligned on its own, every piece on its line's baseline.
TextBlock placeLines(const std::vector<Line>& lines, const TextBox& box, TextMeasure& measure) {
    TextBlock block;
    for (const Line& l : lines) {
        block.height += l.height;
        block.width = std::max(block.width, l.width);
    }
    block.lines = static_cast<int>(lines.size());
    float y = blockTop(box, block.height);
    for (const Line& l : lines) {
        float x = lineLeft(box, l.width);
        for (const Piece& p : l.pieces) {
            appendRun(block, p, x, y + l.ascent - measure.ascent(p.style.px, p.style.bold));
            x += p.width;
        }
        y += l.height;
    }
    return block;
}

}  // namespace

TextBlock layoutText(const std::vector<TextRun>& runs, const TextBox& box, TextMeasure& measure) {
    LineBreaker breaker(box, measure);
    for (const TextRun& run : runs) breaker.add(run);
    return placeLines(breaker.finish(), box, measure);
}

const TextBlock& LaidOutText::get(std::string_view text, bool rich, const TextBox& box, const std::string& font,
                                  TextMeasure& measure) {
    if (valid_ && rich_ == rich && box_ == box && measure_ == &measure && text_ == text && font_ == font)
        return block_;
    block_ = layoutText(rich ? parseRichText(text) : plainText(text), box, measure);
    text_.assign(text);
    font_ = font;
    rich_ = rich;
    box_ = box;
    measure_ = &measure;
    valid_ = true;
    ++layouts_;
    return block_;
}

}  // namespace host
