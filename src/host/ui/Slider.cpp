/*
 * Holds a value between two ends and links it to a handle's position. Pointer and focus input both
 * end in setValue, which clamps, stores and notifies only on a real change. Painting uses the same
 * handle width as dragging, so the handle is drawn where a press would have put it.
 */
#include "host/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "host/core/App.h"
#include "host/draw/detail/Painter.h"
#include "host/ui/SlicedPicture.h"
#include "host/ui/Ui.h"

namespace host {

float Slider::clampValue(float v) const {
    // The ends may be given in reverse order, but std::clamp needs the lower one first.
    float lo = std::min(min, max), hi = std::max(min, max);
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

// Clamps on reading too, because the ends and `wholeNumbers` are public and can change after the
// value was stored.
float Slider::value() const { return clampValue(value_); }

float Slider::normalizedValue() const {
    float span = max - min;
    // Works for reversed ends: from 10 to 0, the value 4 gives (4 - 10) / -10 = 0.6.
    return span == 0 ? 0 : std::clamp((value() - min) / span, 0.0f, 1.0f);
}

void Slider::setValueWithoutNotify(float v) { value_ = clampValue(v); }

void Slider::setValue(float v) {
    float before = value();
    value_ = clampValue(v);
    if (value_ != before) notify();
}

void Slider::notify() {
    // A handler that sets the value again changes it, but is not called for that again:
    // each handler hears each change from outside once.
    if (notifying_) return;
    notifying_ = true;
    // Read once, so everyone in this round hears the same value even if a handler sets another.
    float v = value();
    // Copies, so a callback may add or remove handlers without disturbing the loops.
    auto handlers = onValueChanged;
    auto listeners = listeners_;
    auto token = life();
    for (const auto& h : handlers)
        if (!h.call(v)) app().log().warning("slider '" + object().path() + "': handler " + h.className + "." + h.handler + " is gone");
    for (auto& l : listeners) {
        // A listener may have destroyed the slider; the token outlives it, and no member may be
        // touched after this, `notifying_` included.
        if (!token->alive) return;
        l.fn(v);
    }
    notifying_ = false;
}

int Slider::addValueChangedListener(std::function<void(float)> listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
}

void Slider::removeValueChangedListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
                     listeners_.end());
}

float Slider::handleWidth(float scale) const { return handle_ ? handle_.width() * scale : 4 * scale; }

void Slider::dragTo(const PointerOnElement& p) {
    float hw = handleWidth(p.scale);
    float travel = p.rect.width - hw;
    // The handle's centre travels from half its width inside one end to half inside the other.
    // With a width of 100 and a handle of 10, a press at 50 gives (50 - 5) / 90 = 0.5.
    float t = travel > 0 ? (p.screen.x - p.rect.x - hw / 2) / travel : 0;
    setValue(min + std::clamp(t, 0.0f, 1.0f) * (max - min));
}

void Slider::pointerDown(const PointerOnElement& p) {
    // The first pointer keeps the slider; a second one is ignored until it lets go.
    if (dragging_ >= 0) return;
    dragging_ = p.pointer;
    dragTo(p);
}

void Slider::pointerMove(const PointerOnElement& p) {
    if (p.pointer == dragging_) dragTo(p);
}

void Slider::pointerUp(const PointerOnElement& p, bool) {
    if (p.pointer == dragging_) dragging_ = -1;
}

bool Slider::adjust(int direction) {
    if (!interactable) return false;
    // With reversed ends this step is negative, so a positive direction still moves towards `max`.
    float step = wholeNumbers ? 1 : (max - min) / 10;
    setValue(value() + step * static_cast<float>(direction));
    return true;
}

void Slider::paint(UiPaint& p, Rect rect) {
    // Defaults are fetched only if no picture was set; one set to empty stays empty and gets the
    // flat colours below.
    if (!trackSet_) track_ = p.ui.picture("ui/slider_track"), trackSet_ = true;
    if (!fillSet_) fill_ = p.ui.picture("ui/slider_fill"), fillSet_ = true;
    if (!handleSet_) handle_ = p.ui.picture("ui/slider_handle"), handleSet_ = true;
    float hw = handleWidth(p.scale);
    float hh = handle_ ? handle_.height() * p.scale : rect.height;
    float trackH = track_ ? std::min(rect.height, track_.height() * p.scale) : rect.height / 3;
    Rect track{rect.x, std::round(rect.y + (rect.height - trackH) / 2), rect.width, trackH};
    Color look = interactable ? Color{} : Color{0.6f, 0.6f, 0.6f, 1};
    if (track_) p.ui.slices().draw(p.painter, track_, slice, track, p.scale, look);
    else p.painter.fillRect(track, Color{0.1f, 0.08f, 0.14f, 1});
    // The inverse of dragTo; the fill ends under the handle's centre.
    float cx = rect.x + hw / 2 + (rect.width - hw) * normalizedValue();
    if (cx - rect.x > 0) {
        Rect fill{track.x, track.y, std::round(cx - rect.x), track.height};
        if (fill_) p.ui.slices().draw(p.painter, fill_, slice, fill, p.scale, look);
        else p.painter.fillRect(fill, Color{0.72f, 0.2f, 0.18f, 1});
    }
    Rect handle{std::round(cx - hw / 2), std::round(rect.y + (rect.height - hh) / 2), hw, hh};
    if (handle_) p.painter.drawPicture(handle_, handle, look);
    else p.painter.fillRect(handle, Color{0.95f, 0.93f, 0.89f, 1});
}

}  // namespace host
