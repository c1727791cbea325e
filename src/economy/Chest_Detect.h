#pragma once

#include "host/core/Behaviour.h"

namespace economy {

// The burst a chest gives off when the player touches it. Only the effect: the player's
// own contact handling takes the chest away and counts it.
class Chest_Detect : public host::Behaviour {
public:
    host::TemplateRef Particles_C;

    static void describe(host::Fields<Chest_Detect>& f) { f.field("Particles_C", &Chest_Detect::Particles_C); }

    void contactBegin(const host::Contact& c) override;
};

}  // namespace economy
