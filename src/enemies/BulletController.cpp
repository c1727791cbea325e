#include "enemies/BulletController.h"

#include "host/physics/Body.h"

namespace enemies {

void BulletController::update() {
    SelfDestroy -= deltaTime();
    StartT -= deltaTime();
    if (SelfDestroy < 0) remove(object());
}

void BulletController::contactBegin(const host::Contact& c) {
    // Until armed, contacts are left to the physics.
    if (StartT >= 0) return;
    host::Object& other = c.other;
    host::Vec3 own = transform().position();
    if (other.compareTag("Player")) {
        host::Vec3 o = other.transform().position();
        // Centre to centre, not normalised: a hit from farther off pushes harder.
        Knock = {o.x - own.x, o.y - own.y};
        if (auto* body = other.get<host::Body>()) body->impulse(Knock * Knockback * 20);
    }
    if (other.name() == "Player_Obj" || other.compareTag("Obstacle")) create(Particles, own);
    // A skull bullet rattles on through the level until its time is up.
    if (other.compareTag("Obstacle") && object().name() != "Skull_Bullet 1") remove(object());
}

}  // namespace enemies
