/*
 * Keeps a scroll position in reference units and turns it into the content's screen rectangle.
 * Code may store a position out of range; contentRect clamps it against the window, which only the
 * caller knows.
 */
#include "host/ui/ScrollContent.h"

#include <algorithm>

namespace host {

Vec2 ScrollContent::clamped(Vec2 s, Rect own, float scale) const {
    float viewW = own.width / scale, viewH = own.height / scale;
    float cw = contentSize.x > 0 ? contentSize.x : viewW, ch = contentSize.y > 0 ? contentSize.y : viewH;
    // A 300-unit content in a 100-unit window scrolls from 0 to 200; a smaller content stays at 0.
    float mx = std::max(0.0f, cw - viewW), my = std::max(0.0f, ch - viewH);
    return {horizontal ? std::clamp(s.x, 0.0f, mx) : 0.0f, vertical ? std::clamp(s.y, 0.0f, my) : 0.0f};
}

Rect ScrollContent::contentRect(Rect own, float scale) const {
    if (!(scale > 0)) return own;
    scroll_ = clamped(scroll_, own, scale);
    float cw = contentSize.x > 0 ? contentSize.x * scale : own.width;
    float ch = contentSize.y > 0 ? contentSize.y * scale : own.height;
    return {own.x - scroll_.x * scale, own.y - scroll_.y * scale, cw, ch};
}

void ScrollContent::beginDrag(int pointer, Vec2 screen) {
    dragging_ = pointer;
    dragFrom_ = screen;
    scrollFrom_ = scroll_;
}

void ScrollContent::pointerMove(const PointerOnElement& p) {
    if (p.pointer != dragging_ || !(p.scale > 0)) return;
    Vec2 moved = (p.screen - dragFrom_) / p.scale;
    // Measured from where the drag began, so clamped moves do not add up; subtracted because the
    // content follows the pointer.
    scroll_ = clamped(scrollFrom_ - moved, p.rect, p.scale);
}

void ScrollContent::pointerUp(const PointerOnElement& p, bool) {
    if (p.pointer == dragging_) dragging_ = -1;
}

}  // namespace host
