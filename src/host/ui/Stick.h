#pragma once
#include "host/core/Controls.h"
#include "host/core/Fields.h"
#include "host/draw/Picture.h"
#include "host/ui/Element.h"

namespace host {

// The on-screen stick: a finger that goes down in its area holds it, and the knob follows
// the finger up to `Radius` from the centre of the base. The value is the knob's
// horizontal position, -1 (left) ... 1 (right); within the dead zone it is 0, and past it
// the value grows from 0 again, so there is no jump. When the finger lifts (or the app
// goes to the background) the value is 0 again. Scripts and game controllers set the
// value through StickControl; a finger on the stick wins over them while it holds it.
class Stick : public Element, public StickControl {
public:
    static void describe(Fields<Stick>& f) {
        f.property("Base", &Stick::setBase);
        f.property("Knob", &Stick::setKnob);
        f.field("Radius", &Stick::radius);
        f.field("DeadZone", &Stick::deadZone);
        f.field("Interactable", &Stick::interactable);
    }

    float radius = 0;  // reference units; 0: half the base picture's width
    float deadZone = 0.1f;
    bool interactable = true;

    void setBase(Picture p) { base_ = std::move(p), baseSet_ = true; }
    void setKnob(Picture p) { knob_ = std::move(p), knobSet_ = true; }

    float stickValue() const override { return value_; }
    void setStickValue(float value) override;
    // The knob's offset from the centre, -1..1 on each axis (y down).
    Vec2 knob() const { return knob_pos_; }
    bool held() const { return pointer_ >= 0; }

    // The value for a knob at `x` (-1..1 of the radius) with a dead zone `dz`.
    static float valueFor(float x, float dz);

    bool acceptsPointer() const override { return interactable; }
    bool blocksPointer() const override { return true; }
    void pointerDown(const PointerOnElement& p) override;
    void pointerMove(const PointerOnElement& p) override;
    void pointerUp(const PointerOnElement& p, bool inside) override;
    void pointerCancel() override;
    void paint(UiPaint& p, Rect rect) override;
    void onRunningChanged(bool running) override;

private:
    float radiusPixels(float scale) const;
    void follow(const PointerOnElement& p);

    float value_ = 0;
    Vec2 knob_pos_{};
    int pointer_ = -1;
    Picture base_, knob_;
    bool baseSet_ = false, knobSet_ = false;
};

}  // namespace host
