#pragma once
#include "host/core/Vec.h"

namespace host {

class Object;

// Offered by the physics service so that drawing can show bodies smoothly between physics
// steps: for an object that carries an interpolated body, the pose to draw it at this
// frame (the simulated pose stays what game code reads).
class PoseInterpolation {
public:
    virtual ~PoseInterpolation() = default;
    // False when `o` has no interpolated body: then its transform is drawn as it is.
    virtual bool drawPose(const Object& o, Vec2& position, float& rotationDegrees) const = 0;
};

}  // namespace host
