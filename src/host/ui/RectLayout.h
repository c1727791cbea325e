#pragma once
#include "host/core/Component.h"
#include "host/core/Fields.h"
#include "host/draw/Rect.h"

namespace host {

// Places an interface object inside its parent's rectangle. Fractions and offsets run
// from the top left, as on the screen, in reference units of the canvas.
//
// `Anchor` (or `AnchorMin`/`AnchorMax` apart) is the point or span of the parent the
// object hangs on; `Size` is added to the span (a point anchor: the size itself);
// `Pivot` is the point of the object that sits on the anchor, moved by `Offset`.
// An interface object without a layout fills its parent.
class RectLayout : public Component {
public:
    static void describe(Fields<RectLayout>& f) {
        f.property("Anchor", &RectLayout::setAnchor);
        f.field("AnchorMin", &RectLayout::anchorMin);
        f.field("AnchorMax", &RectLayout::anchorMax);
        f.field("Pivot", &RectLayout::pivot);
        f.field("Offset", &RectLayout::offset);
        f.field("Size", &RectLayout::size);
    }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 offset{};
    Vec2 size{100, 30};

    void setAnchor(Vec2 a) { anchorMin = anchorMax = a; }

    // The rectangle in screen pixels inside `parent` at `scale` pixels per reference unit.
    Rect place(Rect parent, float scale) const;
};

}  // namespace host
