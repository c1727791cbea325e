/*
 * Counts down a projectile's life and arming time in update() and resolves its hits in
 * contactBegin(), which ignores contacts until StartT is below zero.
 */
#include "player/PlayerBulletCont.h"

#include "host/physics/Body.h"

namespace player {

void PlayerBulletCont::update() {
    SelfDestroy -= deltaTime();
    if (SelfDestroy < 0) remove(object());
    StartT -= deltaTime();
}

void PlayerBulletCont::contactBegin(const host::Contact& c) {
    // While arming, contacts are left to the physics (the projectile may bounce).
    if (StartT >= 0) return;
    host::Object& other = c.other;
    host::Vec3 own = transform().position();
    if (other.compareTag("Enemy")) {
        host::Vec3 o = other.transform().position();
        // The offset is not normalised, so the push grows with the distance between centres: 0.5
        // to the right with Knockback 2 gives an impulse of 5.
        Knock = {o.x - own.x, o.y - own.y};
        if (auto* body = other.get<host::Body>()) body->impulse(Knock * Knockback * 5);
        create(Particles2, own);
        create(Particles2, own);
    }
    if (other.compareTag("Enemy") || other.compareTag("Obstacle")) {
        create(Particles, own);
        remove(object());
    }
}

}  // namespace player
