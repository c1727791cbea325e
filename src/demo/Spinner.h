#pragma once

#include "host/core/Behaviour.h"

namespace demo {

// Turns its object at a steady rate: the simplest thing that moves in the demo scene.
class Spinner : public host::Behaviour {
public:
    float DegreesPerSecond = 90;

    static void describe(host::Fields<Spinner>& f) { f.field("DegreesPerSecond", &Spinner::DegreesPerSecond); }

    void update() override { transform().setLocalRotation(transform().localRotation() + DegreesPerSecond * deltaTime()); }
};

}  // namespace demo
