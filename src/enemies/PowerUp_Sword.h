#pragma once

#include "host/core/Behaviour.h"

namespace enemies {

// The sword pickup: when the player touches it, it bursts into eight laser projectiles
// and disappears.
class PowerUp_Sword : public host::Behaviour {
public:
    float forceMultiplier = 15;
    host::TemplateRef LaserVariant;

    static void describe(host::Fields<PowerUp_Sword>& f) {
        f.field("forceMultiplier", &PowerUp_Sword::forceMultiplier);
        f.field("LaserVariant", &PowerUp_Sword::LaserVariant);
    }

    void contactBegin(const host::Contact& c) override;
};

}  // namespace enemies
