#pragma once
#include <string>

#include "host/core/Fields.h"
#include "host/ui/Element.h"
#include "host/ui/TextLayout.h"
#include "host/ui/UiFieldKinds.h"

namespace host {

// A text label: font, size in reference units, colour, alignment in its rectangle and
// wrapping at its width. With `Rich` on, <b>, <color=#rrggbb> and <size=N> tags style
// parts of the text. Presses go through it to whatever is under it.
class Text : public Element {
public:
    static void describe(Fields<Text>& f) {
        f.property("Text", &Text::setText);
        f.field("Font", &Text::font);
        f.field("Size", &Text::size);
        f.property("Color", &Text::setColor);
        f.field("Align", &Text::align);
        f.field("VAlign", &Text::valign);
        f.field("Wrap", &Text::wrap);
        f.field("Rich", &Text::rich);
        f.field("LineSpacing", &Text::lineSpacing);
        f.field("Shadow", &Text::shadow);
    }

    FontName font;  // empty: the game's font
    float size = 8;
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Top;
    bool wrap = true;
    bool rich = true;
    float lineSpacing = 1;
    Color shadow{0, 0, 0, 0};  // a drop shadow one art pixel down and right; alpha 0: none

    const std::string& text() const { return text_; }
    void setText(std::string t) {
        if (t != text_) text_ = std::move(t);
    }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    // The text as laid out in `rect` (screen pixels) at `scale`; kept while nothing changes.
    const TextBlock& layout(Ui& ui, Rect rect, float scale);
    int layouts() const { return laidOut_.layouts(); }
    void paint(UiPaint& p, Rect rect) override;

private:
    std::string text_;
    Color color_{};
    LaidOutText laidOut_;
};

}  // namespace host
