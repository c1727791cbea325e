#pragma once

#include "host/core/Behaviour.h"

namespace presentation {

// Jolts a camera's local position at random while the shared shake time runs (the
// player's hits set it), and otherwise holds that local position still.
class CameraShake : public host::Behaviour {
public:
    host::ObjectRef camTransform;
    static inline float shakeDuration = 0;
    float shakeAmount = 0.7f;
    float decreaseFactor = 1.0f;
    host::Vec3 originalPos;

    static void resetStatics() { shakeDuration = 0; }
    static void describe(host::Fields<CameraShake>& f) {
        f.field("camTransform", &CameraShake::camTransform);
        f.field("shakeAmount", &CameraShake::shakeAmount);
        f.field("decreaseFactor", &CameraShake::decreaseFactor);
    }

    void created() override;
    void becameEnabled() override;
    void update() override;
};

}  // namespace presentation
