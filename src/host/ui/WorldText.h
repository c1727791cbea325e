#pragma once
#include <string>

#include "host/core/Component.h"
#include "host/core/Fields.h"
#include "host/ui/TextLayout.h"
#include "host/ui/UiFieldKinds.h"

namespace host {

class Painter;
class Ui;

// A text that stands in the world at its object (a reward over a chest, a name over a
// head): it moves with the object and the camera, its size is in world units, and it is
// drawn over the world and under the canvases in front of it.
class WorldText : public Component {
public:
    static void describe(Fields<WorldText>& f) {
        f.property("Text", &WorldText::setText);
        f.field("Font", &WorldText::font);
        f.field("Size", &WorldText::size);
        f.property("Color", &WorldText::setColor);
        f.field("Offset", &WorldText::offset);
        f.field("Align", &WorldText::align);
        f.field("Rich", &WorldText::rich);
        f.field("Shadow", &WorldText::shadow);
    }

    FontName font;
    float size = 0.25f;  // world units: 8 art pixels
    Vec2 offset{};
    HAlign align = HAlign::Center;
    bool rich = true;
    Color shadow{0, 0, 0, 0};

    const std::string& text() const { return text_; }
    void setText(std::string t) {
        if (t != text_) text_ = std::move(t);
    }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }

    // Where the text's anchor is on the screen now (through the main camera); false when
    // no camera shows the world.
    bool screenPoint(Vec2& out) const;
    void paint(Painter& painter, Ui& ui);

    void onAdded() override;
    void onRemoved() override;

    int layouts() const { return laidOut_.layouts(); }

private:
    std::string text_;
    Color color_{};
    LaidOutText laidOut_;
};

}  // namespace host
