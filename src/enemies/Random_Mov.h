#pragma once

#include "host/core/Behaviour.h"
#include "host/physics/Body.h"

namespace enemies {

// A jittering mover: pushes its own body in a random direction every frame and logs the
// push as "(a, b)".
class Random_Mov : public host::Behaviour {
public:
    // Its own body, taken before the first frame (not set in the data).
    host::Ref<host::Body> rb;

    void start() override;
    void update() override;
};

}  // namespace enemies
