#pragma once

#include "host/core/Behaviour.h"

namespace presentation {

// Pulls the camera rig towards a point just behind and above its target every physics
// step, closing the same fraction of the gap each step, so the view trails smoothly.
class CameraFollow : public host::Behaviour {
public:
    host::ObjectRef target;
    float PosLerpSpeed = 5;
    float xOffset = 0;
    float distanceOffset = 8;

    static void describe(host::Fields<CameraFollow>& f) {
        f.field("target", &CameraFollow::target);
        f.field("PosLerpSpeed", &CameraFollow::PosLerpSpeed);
        f.field("xOffset", &CameraFollow::xOffset);
        f.field("distanceOffset", &CameraFollow::distanceOffset);
    }

    void fixedUpdate() override;

    // The point the rig settles at for a target at `position` turned by `rotation`.
    host::Vec3 restPoint(host::Vec3 position, const host::Transform& target) const;
};

}  // namespace presentation
