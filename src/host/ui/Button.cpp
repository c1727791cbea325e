#include "host/ui/Button.h"

#include <cmath>

#include "host/core/App.h"
#include "host/core/Input.h"
#include "host/draw/detail/Painter.h"
#include "host/ui/Image.h"
#include "host/ui/SlicedPicture.h"
#include "host/ui/Ui.h"

namespace host {

void Button::setInteractable(bool on) {
    interactable_ = on;
    if (!on) pointerCancel();
}

bool Button::keyPressed(const Input& in) const {
    if (!key.empty() && in.pressed(key)) return true;
    for (const std::string& k : keys)
        if (!k.empty() && in.pressed(k)) return true;
    return false;
}

void Button::press() {
    if (!interactable_ || !running()) return;
    app().noteInput("press " + object().path());
    App::InputMute mute(app());
    flashUntil_ = app().time().realNow() + 0.12;
    if (!silent)
        if (Ui* u = app().service<Ui>()) u->playPressSound();
    // Copies: a handler may load a scene, change the list, or remove this very button.
    auto handlers = onClick;
    auto listeners = listeners_;
    auto token = life();
    for (const auto& h : handlers)
        if (!h.call()) app().log().warning("button '" + object().path() + "': handler " + h.className + "." +
                                           h.handler + " is gone");
    for (auto& l : listeners) {
        if (!token->alive) break;
        l();
    }
}

void Button::pointerDown(const PointerOnElement& p) {
    down_.insert(p.pointer);
    inside_.insert(p.pointer);
    if (clickOn == ClickOn::Press) press();
}

void Button::pointerMove(const PointerOnElement& p) {
    if (!down_.count(p.pointer)) return;
    bool in = p.screen.x >= p.rect.x && p.screen.y >= p.rect.y && p.screen.x < p.rect.x + p.rect.width &&
              p.screen.y < p.rect.y + p.rect.height;
    if (in)
        inside_.insert(p.pointer);
    else
        inside_.erase(p.pointer);
}

void Button::pointerUp(const PointerOnElement& p, bool inside) {
    if (!down_.erase(p.pointer)) return;
    inside_.erase(p.pointer);
    // Two fingers on one button make one press, when the last of them lifts.
    if (clickOn == ClickOn::Release && inside && down_.empty()) press();
}

void Button::pointerCancel() {
    down_.clear();
    inside_.clear();
}

void Button::paint(UiPaint& p, Rect rect) {
    static const char* defaults[3] = {"ui/button", "ui/button_pressed", "ui/button_disabled"};
    bool pressedLook = held() || p.now < flashUntil_;
    int look = !interactable_ ? 2 : pressedLook ? 1 : 0;
    if (!looksSet_[look]) {
        looks_[look] = p.ui.picture(defaults[look]);
        looksSet_[look] = true;
    }
    const Picture& frame = looks_[look] ? looks_[look] : looks_[0];
    p.ui.slices().draw(p.painter, frame, slice, rect, p.scale, color);
    if (icon) {
        // Icons keep their art pixels: whole multiples of the canvas scale, centred on the
        // canvas's art pixel grid (an odd-sized icon in an even button sits half an art pixel
        // to one side rather than off the grid), one art pixel lower while pressed, as the
        // face of the frame is.
        float w = icon.width() * p.scale, h = icon.height() * p.scale;
        float drop = look == 1 ? p.scale : 0;
        Rect r{p.onGrid(rect.x + (rect.width - w) / 2, p.origin.x),
               p.onGrid(rect.y + (rect.height - h) / 2, p.origin.y) + drop, w, h};
        Color c = iconColor;
        if (look == 2) c.a *= 0.5f;
        p.painter.drawPicture(icon, r, c);
    }
}

}  // namespace host
