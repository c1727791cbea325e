#pragma once
#include <string>
#include <vector>

#include "host/core/Object.h"
#include "host/core/Fields.h"
#include "host/draw/Picture.h"
#include "host/ui/Element.h"
#include "host/ui/TextLayout.h"
#include "host/ui/UiFieldKinds.h"

namespace host {

// A one-line text field. A tap or click on it (or Enter with the focus on it) gives it
// the keyboard: the platform's text input then types into it, so any script and a
// phone's own keyboard work. Backspace deletes the last character, paste (Ctrl+V) types
// the clipboard, Enter calls `OnSubmit` and gives the keyboard back, as does a press
// anywhere else. `MaxLength` counts characters (0: no limit); line breaks and other
// control characters are never taken.
class TextInput : public Element {
public:
    static void describe(Fields<TextInput>& f) {
        f.property("Text", &TextInput::setText);
        f.field("Placeholder", &TextInput::placeholder);
        f.property("MaxLength", &TextInput::setMaxLength);
        f.field("Font", &TextInput::font);
        f.field("Size", &TextInput::size);
        f.field("Color", &TextInput::color);
        f.field("PlaceholderColor", &TextInput::placeholderColor);
        f.property("Box", &TextInput::setBox);
        f.property("FocusedBox", &TextInput::setFocusedBox);
        f.field("Slice", &TextInput::slice);
        f.field("Padding", &TextInput::padding);
        f.field("Interactable", &TextInput::interactable);
        f.field("OnSubmit", &TextInput::onSubmit);
    }

    std::string placeholder;
    FontName font;
    float size = 8;
    Color color{};
    Color placeholderColor{1, 1, 1, 0.45f};
    int slice = 4;
    float padding = 4;
    bool interactable = true;
    std::vector<HandlerRef> onSubmit;

    const std::string& text() const { return text_; }
    // Keeps the first MaxLength characters of one line.
    void setText(std::string t);
    int maxLength() const { return maxLength_; }
    void setMaxLength(int n);

    // Typing, as the keyboard delivers it; each returns whether the text changed.
    bool type(std::string_view utf8);
    bool backspace();
    bool paste(std::string_view clipboard) { return type(clipboard); }
    // Enter: the submit handlers, then the keyboard goes back.
    void submitText();

    bool focused() const { return focused_; }
    void focus();
    void blur();

    void setBox(Picture p) { box_ = std::move(p), boxSet_ = true; }
    void setFocusedBox(Picture p) { focusedBox_ = std::move(p), focusedBoxSet_ = true; }

    bool acceptsPointer() const override { return interactable; }
    bool blocksPointer() const override { return true; }
    void pointerUp(const PointerOnElement& p, bool inside) override;
    bool navigable() const override { return interactable; }
    void submit() override;
    void paint(UiPaint& p, Rect rect) override;

    // Told by the interface service when the keyboard comes or goes.
    void focusChanged(bool focused);

private:
    std::string text_;
    int maxLength_ = 0;
    bool focused_ = false;
    double focusedAt_ = 0;
    Picture box_, focusedBox_;
    bool boxSet_ = false, focusedBoxSet_ = false;
    LaidOutText laidOut_;
};

}  // namespace host
