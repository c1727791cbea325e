/*
 * Lays out the tree below a canvas and paints it. The frame is worked out from the current screen
 * on each call; walk carries it down the tree, handing a rectangle and clip to a visitor, and
 * paint is built on that walk. For a single object, rectOf places only the chain of objects above
 * it. The canvas registers with the interface service when added and leaves it when removed.
 */
#include "host/ui/Canvas.h"

#include "host/core/App.h"
#include "host/draw/detail/Painter.h"
#include "host/ui/Element.h"
#include "host/ui/RectLayout.h"
#include "host/ui/ScrollContent.h"
#include "host/ui/Ui.h"

namespace host {

Ui* Canvas::ui() const { return app().service<Ui>(); }

bool Canvas::shown() const { return running() && order_ > kBehindWorld; }

CanvasFrame Canvas::frame() const {
    Ui* u = ui();
    // Without the service a 1280 by 720 screen stands in, which gives the default 320 by 180
    // reference a scale of 4.
    ScreenSize screen = u ? u->screenSize() : ScreenSize{1280, 720};
    return fitCanvas(screen, referenceResolution, pixelPerfect, u && safeArea ? u->safeArea() : SafeInsets{});
}

namespace {
Rect placeIn(const Object& o, Rect parent, float scale) {
    if (auto* l = o.get<RectLayout>()) return l->place(parent, scale);
    return parent;
}
// The rectangle children are placed in: a scrolling area moves its content.
Rect contentRect(const Object& o, Rect own, float scale) {
    if (auto* s = o.get<ScrollContent>(); s && s->enabled()) return s->contentRect(own, scale);
    return own;
}
// A null `a` means no limit so far. Rectangles that don't meet give size 0, not a negative one:
// spans 0 to 10 and 20 to 30 give width 0 at x 20.
PixelRect intersect(const PixelRect* a, PixelRect b) {
    if (!a) return b;
    int x0 = std::max(a->x, b.x), y0 = std::max(a->y, b.y);
    int x1 = std::min(a->x + a->width, b.x + b.width), y1 = std::min(a->y + a->height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}
}  // namespace

Rect Canvas::rectOf(const Object& o) const {
    CanvasFrame f = frame();
    if (&o == &object()) return f.area;
    std::vector<const Object*> chain;
    for (const Object* p = &o; p && p != &object(); p = p->parent()) chain.push_back(p);
    Rect parent = f.area;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        // The chain runs from the object upwards and is read backwards, so `it - 1` is the parent
        // of `*it`; its scrolling must shift the rectangle before the child is placed.
        if (it != chain.rbegin()) parent = contentRect(**(it - 1), parent, f.scale);
        parent = placeIn(**it, parent, f.scale);
    }
    return parent;
}

void Canvas::walk(const Visit& visit) const {
    CanvasFrame f = frame();
    walkFrom(object(), f.area, f.scale, nullptr, visit);
}

void Canvas::walkFrom(Object& o, Rect rect, float scale, const PixelRect* clip, const Visit& visit) const {
    if (!o.activeInHierarchy()) return;
    visit(o, rect, clip);
    Rect inner = contentRect(o, rect, scale);
    // Lives in this call's stack frame, and children get a pointer to it, so a visitor that needs
    // its clip after the walk must copy it.
    PixelRect ownClip{};
    const PixelRect* childClip = clip;
    if (auto* s = o.get<ScrollContent>(); s && s->enabled()) {
        ownClip = intersect(clip, wholePixels(rect));
        childClip = &ownClip;
    }
    for (Transform* t : o.transform().children()) {
        Object& c = t->object();
        // A canvas below a canvas draws on its own.
        if (c.get<Canvas>()) continue;
        walkFrom(c, placeIn(c, inner, scale), scale, childClip, visit);
    }
}

void Canvas::paint(Painter& painter) {
    Ui* u = ui();
    if (!u || !shown()) return;
    const CanvasFrame f = frame();
    UiPaint p{painter, *u, f.scale, u->realTime(), {f.area.x, f.area.y}};
    Element* focused = u->focus();
    Rect focusRect{};
    const PixelRect* focusClip = nullptr;
    PixelRect focusClipCopy{};
    walk([&](Object& o, Rect rect, const PixelRect* clip) {
        painter.setClip(clip);
        o.forEach<Element>([&](Element& e) {
            if (!e.running()) return;
            e.paint(p, rect);
            if (&e == focused) {
                focusRect = rect;
                if (clip) {
                    focusClipCopy = *clip;
                    focusClip = &focusClipCopy;
                }
            }
        });
    });
    // Drawn after the walk so that later elements can't cover it. The rectangle stays empty if the
    // focused element wasn't painted, for instance below an inactive object.
    if (focused && focused->canvas() == this && !focusRect.empty()) {
        painter.setClip(focusClip);
        u->paintFocus(painter, focusRect, p.scale);
    }
    painter.setClip(nullptr);
}

void Canvas::onAdded() {
    if (Ui* u = ui()) u->add(*this);
}

void Canvas::onRemoved() {
    if (Ui* u = ui()) u->remove(*this);
}

}  // namespace host
