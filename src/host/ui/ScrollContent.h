#pragma once
#include "host/core/Fields.h"
#include "host/ui/Element.h"

namespace host {

// A scrolling area: its rectangle is the window, its children sit on content of
// `ContentSize` (reference units; 0 on an axis: the window's own size) that a drag, the
// mouse wheel or code moves, never past the content's ends. Children outside the window
// are cut off and cannot be pressed. A press that starts on a button inside and moves
// further than a few pixels becomes a drag of the area instead.
class ScrollContent : public Element {
public:
    static void describe(Fields<ScrollContent>& f) {
        f.field("Vertical", &ScrollContent::vertical);
        f.field("Horizontal", &ScrollContent::horizontal);
        f.field("ContentSize", &ScrollContent::contentSize);
        f.property("Scroll", &ScrollContent::setScroll);
    }

    bool vertical = true;
    bool horizontal = false;
    Vec2 contentSize{};

    // How far the content is moved, reference units (x right, y down), as last clamped.
    Vec2 scroll() const { return scroll_; }
    void setScroll(Vec2 s) { scroll_ = s; }
    void scrollBy(Vec2 delta) { scroll_ += delta; }
    // The content's rectangle for a window `own` at `scale` (and the scroll clamped to it).
    Rect contentRect(Rect own, float scale) const;

    // Takes over a press that a child had (the router calls it past the drag distance).
    void beginDrag(int pointer, Vec2 screen);

    bool acceptsPointer() const override { return true; }
    void pointerDown(const PointerOnElement& p) override { beginDrag(p.pointer, p.screen); }
    void pointerMove(const PointerOnElement& p) override;
    void pointerUp(const PointerOnElement& p, bool inside) override;
    void pointerCancel() override { dragging_ = -1; }

private:
    Vec2 clamped(Vec2 s, Rect own, float scale) const;

    mutable Vec2 scroll_{};
    int dragging_ = -1;
    Vec2 dragFrom_{};
    Vec2 scrollFrom_{};
};

}  // namespace host
