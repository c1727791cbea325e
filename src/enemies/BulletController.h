#pragma once

#include "host/core/Behaviour.h"

namespace enemies {

// An enemy projectile: lives a fixed time, is inert while it leaves the one who fired it,
// then knocks the player back, bursts on walls and on the player, and ends on walls. The
// player's own contact handling takes it away and applies its damage.
class BulletController : public host::Behaviour {
public:
    float SelfDestroy = 1;
    host::TemplateRef Particles;
    float Knockback = 0;
    host::Vec2 Knock;
    float StartT = 0.1f;

    static void describe(host::Fields<BulletController>& f) {
        f.field("SelfDestroy", &BulletController::SelfDestroy);
        f.field("Particles", &BulletController::Particles);
        f.field("Knockback", &BulletController::Knockback);
        f.field("StartT", &BulletController::StartT);
    }

    void update() override;
    void contactBegin(const host::Contact& c) override;
};

}  // namespace enemies
