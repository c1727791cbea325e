#pragma once

#include "host/core/Behaviour.h"

namespace player {

// A player projectile: lives a second, is inert for its first 0.4 s, then knocks enemies
// back, shows hit effects and ends on enemies and level geometry. The damage itself is
// the enemy's business.
class PlayerBulletCont : public host::Behaviour {
public:
    float SelfDestroy = 1.0f;
    float StartT = 0.4f;
    host::TemplateRef Particles;
    host::TemplateRef Particles2;
    float Knockback = 0;
    host::Vec2 Knock;

    static void describe(host::Fields<PlayerBulletCont>& f) {
        f.field("SelfDestroy", &PlayerBulletCont::SelfDestroy);
        f.field("StartT", &PlayerBulletCont::StartT);
        f.field("Particles", &PlayerBulletCont::Particles);
        f.field("Particles2", &PlayerBulletCont::Particles2);
        f.field("Knockback", &PlayerBulletCont::Knockback);
    }

    void update() override;
    void contactBegin(const host::Contact& c) override;
};

}  // namespace player
