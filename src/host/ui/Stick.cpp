/*
 * Turns one pointer's distance from the centre into a horizontal value from -1 to 1. While held,
 * follow updates the value and the knob together; release, cancel and stopping all go through
 * pointerCancel, which returns both to rest. Code can set the value only while no pointer holds
 * the stick.
 */
#include "host/ui/Stick.h"

#include <algorithm>
#include <cmath>

#include "host/draw/detail/Painter.h"
#include "host/ui/Ui.h"

namespace host {

float Stick::valueFor(float x, float dz) {
    if (!std::isfinite(x)) return 0;
    x = std::clamp(x, -1.0f, 1.0f);
    // The cap keeps the divisor below at 0.05 or more.
    dz = std::clamp(dz, 0.0f, 0.95f);
    float a = std::abs(x);
    if (a <= dz) return 0;
    // Rescales what lies beyond the dead zone, so the value grows from 0 without a jump: 0.6 with
    // a dead zone of 0.2 gives 0.5.
    float v = (a - dz) / (1 - dz);
    return x < 0 ? -v : v;
}

void Stick::setStickValue(float value) {
    if (held()) return;
    value_ = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0;
    knob_pos_ = {value_, 0};
}

float Stick::radiusPixels(float scale) const {
    float r = radius > 0 ? radius : (base_ ? base_.width() / 2.0f : 16.0f);
    // At least one pixel, because follow divides by it.
    return std::max(1.0f, r * scale);
}

void Stick::follow(const PointerOnElement& p) {
    float r = radiusPixels(p.scale);
    Vec2 centre{p.rect.x + p.rect.width / 2, p.rect.y + p.rect.height / 2};
    Vec2 d = (p.screen - centre) / r;
    // Limits the knob to the circle, keeping its direction: (3, 4) becomes (0.6, 0.8), and the
    // value then comes from 0.6.
    if (d.length() > 1) d = d.normalized();
    knob_pos_ = d;
    value_ = valueFor(d.x, deadZone);
}

void Stick::pointerDown(const PointerOnElement& p) {
    if (held()) return;
    pointer_ = p.pointer;
    follow(p);
}

void Stick::pointerMove(const PointerOnElement& p) {
    if (p.pointer == pointer_) follow(p);
}

void Stick::pointerUp(const PointerOnElement& p, bool) {
    if (p.pointer != pointer_) return;
    pointerCancel();
}

void Stick::pointerCancel() {
    pointer_ = -1;
    value_ = 0;
    knob_pos_ = {};
}

void Stick::onRunningChanged(bool running) {
    Element::onRunningChanged(running);
    // An element that stops mid-press would otherwise keep its last value and its pointer.
    if (!running) pointerCancel();
}

void Stick::paint(UiPaint& p, Rect rect) {
    if (!baseSet_) base_ = p.ui.picture("ui/stick_base"), baseSet_ = true;
    if (!knobSet_) knob_ = p.ui.picture("ui/stick_knob"), knobSet_ = true;
    Vec2 centre{rect.x + rect.width / 2, rect.y + rect.height / 2};
    Color look = interactable ? Color{} : Color{1, 1, 1, 0.5f};
    if (base_) {
        float w = base_.width() * p.scale, h = base_.height() * p.scale;
        p.painter.drawPicture(base_, {std::round(centre.x - w / 2), std::round(centre.y - h / 2), w, h}, look);
    }
    if (knob_) {
        float r = radiusPixels(p.scale);
        // The knob moves in whole art pixels, like everything else on the screen.
        float kx = std::round(knob_pos_.x * r / p.scale) * p.scale, ky = std::round(knob_pos_.y * r / p.scale) * p.scale;
        float w = knob_.width() * p.scale, h = knob_.height() * p.scale;
        p.painter.drawPicture(knob_, {std::round(centre.x - w / 2 + kx), std::round(centre.y - h / 2 + ky), w, h}, look);
    }
}

}  // namespace host
