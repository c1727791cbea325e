#pragma once

#include "host/core/Behaviour.h"

namespace enemies {

// A one-shot switch: the player touching it replaces a lock elsewhere in the level by its
// unlocked form, with an effect at both places.
class Target : public host::Behaviour {
public:
    host::ObjectRef Lock;
    host::TemplateRef Unlock;
    host::TemplateRef Particle;

    static void describe(host::Fields<Target>& f) {
        f.field("Lock", &Target::Lock);
        f.field("Unlock", &Target::Unlock);
        f.field("Particle", &Target::Particle);
    }

    void contactBegin(const host::Contact& c) override;
};

}  // namespace enemies
