/*
 * Places a camera in the world and converts points for it by building a fresh CameraView from its
 * object's transform on each call, so nothing goes stale when the object moves. The drawing
 * service supplies the screen size and camera list; without one, a fixed size and a walk over the
 * objects stand in.
 */
#include "host/draw/Camera.h"

#include "host/core/App.h"
#include "host/draw/Draw.h"

namespace host {

namespace {
constexpr ScreenSize kScreenWithoutDrawing{1280, 720};

// A camera that is not running is passed over even when flagged main. Of several running main
// cameras the earliest in the list wins.
Camera* pickMain(const std::vector<Camera*>& cameras) {
    Camera* first = nullptr;
    for (Camera* c : cameras) {
        if (!c->running()) continue;
        if (c->isMain()) return c;
        if (!first) first = c;
    }
    return first;
}
}  // namespace

ScreenSize Camera::screenSize() const {
    if (Draw* d = app().service<Draw>()) return d->screenSize();
    return kScreenWithoutDrawing;
}

CameraView Camera::view() const {
    CameraView v;
    const Transform& t = object().transform();
    v.position = t.position().xy();
    v.rotation = t.rotation();
    v.halfHeight = halfHeight_;
    v.viewport = viewport_;
    v.screen = screenSize();
    return v;
}

Vec3 Camera::screenToWorld(Vec2 screenPixels) const { return Vec3(view().screenToWorld(screenPixels), 0); }

Vec2 Camera::worldToScreen(Vec3 world) const { return view().worldToScreen(world.xy()); }

Vec2 Camera::screenToViewport(Vec2 screenPixels) const { return view().screenToViewport(screenPixels); }

Vec2 Camera::worldToViewport(Vec3 world) const { return view().worldToViewport(world.xy()); }

Camera* Camera::main(App& app) {
    if (Draw* d = app.service<Draw>()) return pickMain(d->cameras());
    std::vector<Camera*> all;
    app.forEachObject([&](Object& o) {
        for (Camera* c : o.getAll<Camera>()) all.push_back(c);
    });
    return pickMain(all);
}

void Camera::onAdded() {
    draw_ = app().service<Draw>();
    if (draw_) draw_->add(*this);
}

void Camera::onRemoved() {
    if (draw_) draw_->remove(*this);
    draw_ = nullptr;
}

}  // namespace host
