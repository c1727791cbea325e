/*
 * Covers the screen with a colour that lifts over a set time once the scene has loaded. It
 * registers itself as an overlay for its whole life, so the drawing service must outlive it;
 * without that service it draws nothing.
 */
#include "host/draw/SceneFade.h"

#include <algorithm>

#include "host/core/App.h"
#include "host/draw/Draw.h"
#include "host/draw/detail/Painter.h"

namespace host {

SceneFade::SceneFade(App& app, float seconds, Color color) : app_(app), seconds_(seconds), color_(color) {
    draw_ = app.service<Draw>();
    if (draw_) draw_->addOverlay(*this);
}

SceneFade::~SceneFade() {
    if (draw_) draw_->removeOverlay(*this);
}

void SceneFade::sceneLoaded() { startedAt_ = app_.time().realNow(); }

float SceneFade::cover() const {
    // Also keeps a zero duration out of the division below.
    if (seconds_ <= 0 || startedAt_ < 0) return 0;
    double t = (app_.time().realNow() - startedAt_) / seconds_;
    // Eased out: most of the scene shows at once, the last of the colour lifts slowly.
    float left = 1 - static_cast<float>(std::clamp(t, 0.0, 1.0));
    // Halfway through, left is 0.5 and the cover 0.25.
    return left * left;
}

void SceneFade::paint(Painter& painter) {
    float c = cover();
    if (c <= 0) return;
    ScreenSize s = painter.screenSize();
    Color shade = color_;
    shade.a *= c;
    painter.fillRect({0, 0, static_cast<float>(s.width), static_cast<float>(s.height)}, shade);
}

}  // namespace host
