#pragma once

#include "host/core/Behaviour.h"

namespace enemies {

// Removes its object after a number of frames: the timer loses 0.1 every frame whatever
// the frame rate, so 1 lasts 10 frames. Used by short effects.
class DestroyInTimer : public host::Behaviour {
public:
    float Timer = 0;

    static void describe(host::Fields<DestroyInTimer>& f) { f.field("Timer", &DestroyInTimer::Timer); }

    void update() override {
        Timer -= 0.1f;
        if (Timer < 0) remove(object());
    }
};

}  // namespace enemies
