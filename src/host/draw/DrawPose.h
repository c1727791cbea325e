#pragma once
#include "host/core/Vec.h"

namespace host {

class Object;
class PoseInterpolation;

// Where an object is drawn this frame: its world transform, except that an object with
// an interpolated body (and everything below it) is drawn at the body's smoothed pose.
struct DrawPose {
    Vec2 position{};
    float z = 0;
    float rotation = 0;
    Vec2 scale{1, 1};
};

DrawPose drawPoseOf(const Object& o, const PoseInterpolation* interpolation);

}  // namespace host
