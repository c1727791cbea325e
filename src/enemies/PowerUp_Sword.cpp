#include "enemies/PowerUp_Sword.h"

#include "host/physics/Body.h"

namespace enemies {

void PowerUp_Sword::contactBegin(const host::Contact& c) {
    if (c.other.name() != "Player_Obj") return;
    host::Vec3 p = transform().position();
    // Half of the directions are taken from the world origin rather than from the pickup,
    // so the spread of the burst depends on where the pickup stands in the level. At the
    // origin the pairs coincide.
    const host::Vec3 directions[] = {
        host::Vec3(0, 10, 0) - p,   p + host::Vec3(0, 10, 0),
        host::Vec3(0, -10, 0) - p,  p - host::Vec3(0, 10, 0),
        host::Vec3(7, 7, 0) - p,    p + host::Vec3(7, 7, 0),
        host::Vec3(-7, -7, 0) - p,  p - host::Vec3(7, 7, 0),
    };
    for (host::Vec3 d : directions) {
        host::Object* laser = create(LaserVariant, p);
        if (!laser) continue;
        // Unit length in depth too: a pickup set back from the plane fires slower lasers.
        if (auto* body = laser->get<host::Body>()) body->impulse(d.normalized().xy() * forceMultiplier * 0.5f);
    }
    remove(object());
}

}  // namespace enemies
