#pragma once
#include "host/core/Vec.h"

namespace host {

class Object;
class Shape;

// The first shape a ray met. The object stays valid until the end of the frame.
struct RaycastHit {
    Object* object = nullptr;
    Shape* shape = nullptr;
    Vec2 point{};
    Vec2 normal{};        // of the surface hit, facing the ray
    float distance = 0;   // from the ray's origin, world units
};

}  // namespace host
