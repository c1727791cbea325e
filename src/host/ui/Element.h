#pragma once
#include <cmath>

#include "host/core/Component.h"
#include "host/core/Vec.h"
#include "host/draw/Rect.h"

namespace host {

class Canvas;
class Painter;
class Ui;

// `pixels` moved to the nearest line of a grid `step` pixels apart that runs through
// `from`: a screen coordinate put back on the art's pixels, whose grid starts at a
// canvas's or a camera's corner.
inline float onPixelGrid(float pixels, float from, float step) { return from + std::round((pixels - from) / step) * step; }

// What an element draws with: the painter, the interface service (text, slices, focus)
// and the canvas's scale in screen pixels per reference unit.
struct UiPaint {
    Painter& painter;
    Ui& ui;
    float scale = 1;
    // Seconds of real time (caret blinking, press flashes), running while the game is paused.
    double now = 0;
    // The canvas's top-left corner on the screen: its art pixels are `scale` pixels from there.
    Vec2 origin{};

    // `pixels` (a screen coordinate on the axis of `from`) moved back onto the canvas's art
    // pixel grid, so that text drawn there shares its pixels with the art's.
    float onGrid(float pixels, float from) const {
        return onPixelGrid(pixels, from, scale >= 1 ? scale : 1);
    }
};

// One pointer (the mouse, or a finger) on an element: where it is and the element's
// rectangle, both in screen pixels.
struct PointerOnElement {
    int pointer = 0;
    Vec2 screen{};
    Rect rect{};
    float scale = 1;
};

// Base of the interface components that draw in a canvas or take presses. Its object's
// rectangle comes from the object's RectLayout (or the parent's whole rectangle). Hidden
// (inactive) objects neither draw nor take presses.
class Element : public Component {
public:
    virtual void paint(UiPaint& p, Rect rect) {
        (void)p;
        (void)rect;
    }

    // Takes presses now (visible and interactable): the press is its and not the world's.
    virtual bool acceptsPointer() const { return false; }
    // Stops a press from reaching the world even though it does nothing with it.
    virtual bool blocksPointer() const { return acceptsPointer(); }
    virtual void pointerDown(const PointerOnElement& p) { (void)p; }
    virtual void pointerMove(const PointerOnElement& p) { (void)p; }
    // The pointer was lifted, over the element or elsewhere.
    virtual void pointerUp(const PointerOnElement& p, bool inside) {
        (void)p;
        (void)inside;
    }
    // The press was taken away (the app went to the background, a scroll took it over).
    virtual void pointerCancel() {}

    // Keyboard and controller navigation: can the focus rest here, what Enter (or A)
    // does, and whether left / right (-1 / +1) change the element instead of moving on.
    virtual bool navigable() const { return false; }
    virtual void submit() {}
    virtual bool adjust(int direction) {
        (void)direction;
        return false;
    }

    // The canvas this element draws in: the nearest one up its objects; null outside one.
    Canvas* canvas() const;
    // Where it is on the screen now (an empty rectangle outside a canvas).
    Rect screenRect() const;

    void onRemoved() override;
    void onRunningChanged(bool running) override;

protected:
    Ui* ui() const;
};

}  // namespace host
