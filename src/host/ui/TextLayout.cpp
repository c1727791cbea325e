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

struct Piece {
    std::string text;
    bool space = false;
    int px = 8;
    bool bold = false;
    Color color{};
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

}  // namespace

TextBlock layoutText(const std::vector<TextRun>& runs, const TextBox& box, TextMeasure& measure) {
    int basePx = pixelSizeFor(box.size, box.scale);
    std::vector<Line> lines(1);
    auto lineFor = [&](int px, bool bold) {
        Line& l = lines.back();
        float asc = measure.ascent(px, bold);
        float h = measure.lineHeight(px, bold) * box.lineSpacing;
        l.ascent = std::max(l.ascent, asc);
        l.height = std::max(l.height, h);
    };
    auto newLine = [&] {
        Line& l = lines.back();
        while (!l.pieces.empty() && l.pieces.back().space) {
            l.width -= l.pieces.back().width;
            l.pieces.pop_back();
        }
        lines.emplace_back();
    };
    auto put = [&](Piece p) {
        Line& l = lines.back();
        if (p.space && l.pieces.empty() && lines.size() > 1) return;  // a wrapped line starts with its word
        l.width += p.width;
        l.pieces.push_back(std::move(p));
    };

    for (const TextRun& run : runs) {
        int px = run.size > 0 ? pixelSizeFor(run.size, box.scale) : basePx;
        Color color = run.color.value_or(box.color);
        std::vector<std::string> words;
        split(run.text, words);
        for (const std::string& w : words) {
            if (w == "\n") {
                lineFor(px, run.bold);
                newLine();
                continue;
            }
            lineFor(px, run.bold);
            Piece p{w, w.front() == ' ', px, run.bold, color, measure.width(px, run.bold, w)};
            bool fits = !box.wrap || p.space || lines.back().width + p.width <= box.width + 0.01f;
            if (!fits && !lines.back().pieces.empty()) {
                newLine();
                lineFor(px, run.bold);
            }
            if (box.wrap && !p.space && p.width > box.width + 0.01f) {
                // Too long for any line: as many characters as fit, then the next line.
                std::string part;
                float partWidth = 0;
                for (std::size_t i = 0; i < w.size();) {
                    std::size_t n = utf8CharLength(w, i);
                    std::string next = part + w.substr(i, n);
                    float nw = measure.width(px, run.bold, next);
                    if (nw > box.width + 0.01f && !part.empty()) {
                        put({part, false, px, run.bold, color, partWidth});
                        newLine();
                        lineFor(px, run.bold);
                        part = w.substr(i, n);
                        partWidth = measure.width(px, run.bold, part);
                    } else {
                        part = std::move(next);
                        partWidth = nw;
                    }
                    i += n;
                }
                if (!part.empty()) put({part, false, px, run.bold, color, partWidth});
                continue;
            }
            put(std::move(p));
        }
    }
    while (!lines.back().pieces.empty() && lines.back().pieces.back().space) {
        lines.back().width -= lines.back().pieces.back().width;
        lines.back().pieces.pop_back();
    }
    if (lines.back().height == 0) {
        lines.back().height = measure.lineHeight(basePx, false) * box.lineSpacing;
        lines.back().ascent = measure.ascent(basePx, false);
    }

    TextBlock block;
    for (const Line& l : lines) {
        block.height += l.height;
        block.width = std::max(block.width, l.width);
    }
    block.lines = static_cast<int>(lines.size());
    float y = box.valign == VAlign::Top ? 0
              : box.valign == VAlign::Middle ? std::floor((box.height - block.height) / 2)
                                             : box.height - block.height;
    for (const Line& l : lines) {
        float x = box.align == HAlign::Left ? 0
                  : box.align == HAlign::Center ? std::floor((box.width - l.width) / 2)
                                                : box.width - l.width;
        for (const Piece& p : l.pieces) {
            float top = y + l.ascent - measure.ascent(p.px, p.bold);
            PlacedRun* last = block.runs.empty() ? nullptr : &block.runs.back();
            // Neighbours in one style become one run: one texture instead of one per word.
            if (last && last->y == top && last->pixelSize == p.px && last->bold == p.bold && last->color == p.color &&
                std::abs(last->x + last->width - x) < 0.01f) {
                last->text += p.text;
                last->width += p.width;
            } else {
                block.runs.push_back({p.text, x, top, p.width, p.px, p.bold, p.color});
            }
            x += p.width;
        }
        y += l.height;
    }
    return block;
}

}  // namespace host
