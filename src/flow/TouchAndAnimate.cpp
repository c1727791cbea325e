#include "flow/TouchAndAnimate.h"

#include "host/draw/Camera.h"

namespace flow {

void TouchAndAnimate::start() { anim_.reset(getComponent<host::AnimationPlayer>()); }

void TouchAndAnimate::update() {
    if (!input().pointerPressed()) return;
    if (host::AnimationPlayer* a = anim_.get()) a->play("Touch");
    // Without a camera there is no world point under the pointer: the marker stays.
    host::Camera* cam = host::Camera::main(app());
    if (!cam) return;
    host::Vec3 at = cam->screenToWorld(input().pointer());
    transform().setPosition({at.x, at.y, 0});
}

}  // namespace flow
