#pragma once

#include "host/core/Behaviour.h"

namespace enemies {

// The boss encounter. For now only its class-wide health, which the boss's body (an
// EnemyMovement with Boss set) overwrites every frame.
class BossScript1 : public host::Behaviour {
public:
    static inline float Health = 0;

    static void resetStatics();
};

}  // namespace enemies
