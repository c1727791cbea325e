/*
 * Each frame's random offset is added to the local position saved on enabling, not to the current
 * one, so offsets never add up and the camera returns exactly to where it was.
 */
#include "presentation/CameraShake.h"

namespace presentation {

void CameraShake::created() {
    if (!camTransform) camTransform = &object();
}

void CameraShake::becameEnabled() {
    if (host::Object* cam = camTransform.get()) originalPos = cam->transform().localPosition();
}

void CameraShake::update() {
    host::Object* cam = camTransform.get();
    if (!cam) return;
    if (shakeDuration > 0) {
        cam->transform().setLocalPosition(originalPos + random().insideUnitSphere() * shakeAmount);
        // With decreaseFactor 2, a shakeDuration of 1 is used up in half a second.
        shakeDuration -= deltaTime() * decreaseFactor;
    } else {
        shakeDuration = 0;
        cam->transform().setLocalPosition(originalPos);
    }
}

}  // namespace presentation
