#pragma once

#include "host/core/Component.h"
#include "host/core/Fields.h"
#include "host/core/FunctionRef.h"
#include "host/draw/Overlay.h"
#include "host/ui/CanvasFrame.h"

namespace host {

class Element;
class Object;
class Ui;

// A screen-space layer of the interface: the objects below it are its elements, drawn in
// the order of the tree (parents under their children, earlier siblings under later
// ones). Canvases are drawn from the lowest drawing order to the highest, so a higher
// order is in front and takes presses first. A canvas at `kBehindWorld` or lower is
// behind everything the game shows: it is not seen and takes no presses (the game hides
// overlays that way, at -60 or -65).
class Canvas : public Component, public Overlay {
public:
    static constexpr int kBehindWorld = -50;

    static void describe(Fields<Canvas>& f) {
        f.property("SortingOrder", &Canvas::setSortingOrder);
        f.field("ReferenceResolution", &Canvas::referenceResolution);
        f.field("PixelPerfect", &Canvas::pixelPerfect);
        f.field("SafeArea", &Canvas::safeArea);
    }

    // The size the layout was made for, in reference units (one art pixel each).
    Vec2 referenceResolution{320, 180};
    bool pixelPerfect = true;
    // Keep the content clear of notches and rounded corners.
    bool safeArea = true;

    int sortingOrder() const { return order_; }
    void setSortingOrder(int order) { order_ = order; }
    // Seen and pressable: running, and in front of the world.
    bool shown() const;

    CanvasFrame frame() const;
    // The rectangle of an object of this canvas in screen pixels (scrolling included).
    Rect rectOf(const Object& o) const;

    // Visits the shown objects of the canvas in drawing order with their rectangles and the
    // clip that scrolling areas put on them (null: none).
    using Visit = FunctionRef<void(Object&, Rect, const PixelRect* clip)>;
    void walk(const Visit& visit) const;

    // ---- Overlay
    int drawingOrder() const override { return order_; }
    void paint(Painter& painter) override;

    void onAdded() override;
    void onRemoved() override;

private:
    void walkFrom(Object& o, Rect parent, float scale, const PixelRect* clip, const Visit& visit) const;
    Ui* ui() const;

    int order_ = 0;
};

}  // namespace host
