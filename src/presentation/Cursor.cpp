/*
 * Each frame places the marker on the player, turns it towards the pointer's world position and
 * picks a picture by the weapon index that WeaponController shares. A missing camera or player
 * skips the whole frame, a missing renderer only the picture.
 */
#include "presentation/Cursor.h"

#include <cmath>

#include "weapons/WeaponController.h"

namespace presentation {

void Cursor::describe(host::Fields<Cursor>& f) {
    f.field("Player", &Cursor::Player);
    f.field("sr", &Cursor::sr);
    f.field("cam", &Cursor::cam);
    f.field("AR", &Cursor::AR);
    f.field("Shotgun", &Cursor::Shotgun);
    f.field("Uzi", &Cursor::Uzi);
    f.field("Shuriken", &Cursor::Shuriken);
    f.field("ScopeAR", &Cursor::ScopeAR);
    f.field("Pistol", &Cursor::Pistol);
    f.field("MiniSniper", &Cursor::MiniSniper);
    f.field("Minigun", &Cursor::Minigun);
    f.field("Banana", &Cursor::Banana);
    f.field("Zorvik", &Cursor::Zorvik);
}

float Cursor::aimAngle(host::Vec3 from, host::Vec3 to) {
    // The result lies between -180 and 180: from (0, 0) to (0, 2) it is 90.
    return std::atan2(to.y - from.y, to.x - from.x) * host::kRadToDeg;
}

void Cursor::update() {
    host::Camera* c = cam.get();
    host::Object* p = Player.get();
    if (!c || !p) return;
    host::Vec3 pointer = c->screenToWorld(input().pointer());
    transform().setPosition(p->transform().position());
    transform().setRotation(aimAngle(transform().position(), pointer));

    host::SpriteRenderer* r = sr.get();
    if (!r) return;
    // The order must match the values of SelectChoice; index 4 has no picture, so an empty one is
    // set for it.
    const host::Picture* byIndex[] = {&AR, &Shotgun, &Uzi, &Shuriken, nullptr, &ScopeAR,
                                      &Pistol, &MiniSniper, &Minigun, &Banana, &Zorvik};
    int i = weapons::WeaponController::SelectChoice;
    if (i < 0 || i > 10) return;
    r->setPicture(byIndex[i] ? *byIndex[i] : host::Picture{});
}

}  // namespace presentation
