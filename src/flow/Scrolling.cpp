#include "flow/Scrolling.h"

#include <algorithm>

#include "host/draw/Camera.h"

namespace flow {

void Scrolling::update() {
    host::Vec2 pointer = input().pointer();
    if (input().pointerPressed()) {
        isDragging = true;
        dragOrigin = {pointer.x, pointer.y, 0};
        return;
    }
    if (!input().pointerHeld()) {
        isDragging = false;
        return;
    }
    if (!isDragging) return;
    host::Camera* cam = host::Camera::main(app());
    if (!cam) return;
    // The drag in the camera's viewport units (a full-screen camera: pixels over the screen
    // height), with y pointing up as in the world.
    float a = cam->screenToViewport({dragOrigin.x, dragOrigin.y}).y - cam->screenToViewport(pointer).y;
    host::Vec3 p = transform().position();
    p.y = std::clamp(p.y - 3 * a, minY, maxY);
    transform().setPosition(p);
}

}  // namespace flow
