#include "presentation/CameraFollow.h"

#include <algorithm>

namespace presentation {

host::Vec3 CameraFollow::restPoint(host::Vec3 position, const host::Transform& t) const {
    // One unit above the target is where the view looks best for a running player.
    return position + t.rotateOffset({xOffset, 1, -distanceOffset});
}

void CameraFollow::fixedUpdate() {
    host::Object* t = target.get();
    if (!t) return;
    host::Vec3 rest = restPoint(t->transform().position(), t->transform());
    float factor = std::clamp(deltaTime() * PosLerpSpeed, 0.0f, 1.0f);
    host::Vec3 cur = transform().position();
    transform().setPosition(cur + (rest - cur) * factor);
    // The view never tilts, whatever the target does.
    transform().setRotation(0);
}

}  // namespace presentation
