#pragma once

#include "host/core/Behaviour.h"

namespace presentation {

// Turns its object so that its upward axis points at the player.
class PlayerDirect : public host::Behaviour {
public:
    host::ObjectRef Player;

    static void describe(host::Fields<PlayerDirect>& f) { f.field("Player", &PlayerDirect::Player); }

    void update() override;

    // Rotation in degrees that points the up axis from `from` towards `to`.
    static float facing(host::Vec3 from, host::Vec3 to);
};

}  // namespace presentation
