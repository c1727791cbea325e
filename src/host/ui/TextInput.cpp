#include "host/ui/TextInput.h"

#include <algorithm>
#include <cmath>

#include "host/core/App.h"
#include "host/draw/detail/Painter.h"
#include "host/ui/SlicedPicture.h"
#include "host/ui/detail/TextEngine.h"
#include "host/ui/Ui.h"
#include "host/ui/Utf8.h"

namespace host {

void TextInput::setText(std::string t) {
    t = utf8SingleLine(t);
    if (maxLength_ > 0) t = utf8Prefix(t, static_cast<std::size_t>(maxLength_));
    text_ = std::move(t);
}

void TextInput::setMaxLength(int n) {
    maxLength_ = std::max(0, n);
    setText(text_);
}

bool TextInput::type(std::string_view utf8) {
    std::string add = utf8SingleLine(utf8);
    if (maxLength_ > 0) {
        std::size_t have = utf8Count(text_);
        std::size_t room = have >= static_cast<std::size_t>(maxLength_) ? 0 : maxLength_ - have;
        add = utf8Prefix(add, room);
    }
    if (add.empty()) return false;
    text_ += add;
    return true;
}

bool TextInput::backspace() {
    if (text_.empty()) return false;
    utf8PopBack(text_);
    return true;
}

void TextInput::submitText() {
    auto handlers = onSubmit;
    blur();
    for (const auto& h : handlers)
        if (!h.call()) app().log().warning("text input '" + object().path() + "': handler " + h.className + "." + h.handler + " is gone");
}

void TextInput::focus() {
    if (!interactable || !running()) return;
    if (Ui* u = ui()) u->setTextFocus(this);
}

void TextInput::blur() {
    if (Ui* u = ui(); u && u->textFocus() == this) u->setTextFocus(nullptr);
    focused_ = false;
}

void TextInput::focusChanged(bool on) {
    focused_ = on;
    if (on) focusedAt_ = app().time().realNow();
}

void TextInput::pointerUp(const PointerOnElement&, bool inside) {
    if (inside) focus();
}

void TextInput::submit() {
    if (focused_)
        submitText();
    else
        focus();
}

void TextInput::paint(UiPaint& p, Rect rect) {
    if (!boxSet_) box_ = p.ui.picture("ui/input"), boxSet_ = true;
    if (!focusedBoxSet_) focusedBox_ = p.ui.picture("ui/input_focused"), focusedBoxSet_ = true;
    const Picture& frame = focused_ && focusedBox_ ? focusedBox_ : box_;
    p.ui.slices().draw(p.painter, frame, slice, rect, p.scale, interactable ? Color{} : Color{0.6f, 0.6f, 0.6f, 1});

    float pad = padding * p.scale;
    Rect inner{rect.x + pad, rect.y, std::max(0.0f, rect.width - pad * 2), rect.height};
    // The text and its caret start on the canvas's art pixels, as the frame's do.
    const Vec2 at{p.onGrid(inner.x, p.origin.x), p.onGrid(inner.y, p.origin.y)};
    bool showPlaceholder = text_.empty() && !focused_;
    TextBox box;
    box.width = 100000;  // one line: it scrolls instead of wrapping
    box.height = inner.height;
    box.scale = p.scale;
    box.size = size;
    box.color = showPlaceholder ? placeholderColor : color;
    box.valign = VAlign::Middle;
    box.wrap = false;
    box.grid = p.scale;
    TextMeasure& m = p.ui.text().measure(font.path);
    const TextBlock& block = laidOut_.get(showPlaceholder ? placeholder : text_, false, box, font.path, m);
    // One art pixel wide: the text's own spacing after its last letter is the gap before it.
    const float caretW = std::max(1.0f, std::round(p.scale));
    // Past the right edge the text slides left, by whole art pixels, so the end and the
    // caret stay in view.
    float shift = std::min(0.0f, inner.width - block.width - caretW * 2);
    shift = -std::ceil(-shift / caretW) * caretW;
    PixelRect clip = wholePixels(inner);
    p.painter.setClip(&clip);
    p.ui.text().drawBlock(p.painter, font.path, block, {at.x + shift, at.y});
    bool blinkOn = std::fmod(p.now - focusedAt_, 1.0) < 0.55;
    if (focused_ && blinkOn) {
        // As tall as the line and on it: from the capitals' top to the descenders' foot.
        int px = pixelSizeFor(size, p.scale);
        float h = m.lineHeight(px, false);
        float x = at.x + shift + (text_.empty() ? 0 : block.width);
        float top = at.y + (block.runs.empty() ? std::floor((inner.height - h) / 2 / caretW) * caretW : block.runs.front().y);
        p.painter.fillRect({std::round(x), std::round(top), caretW, h}, color);
    }
    p.painter.setClip(nullptr);
}

}  // namespace host
