/*
 * Steps through the owned weapons and publishes the current one's statistics in shared fields.
 * Switch() finds the next owned index, apply() selects that weapon's function, and stats() writes
 * its numbers and held picture. Ownership is read through a pointer to the profile's own list, so
 * a weapon added there can be found by the next switch.
 */
#include "weapons/WeaponController.h"

#include <algorithm>

#include "state/staticinfo.h"

namespace weapons {

void WeaponController::resetStatics() {
    CurrentSpeed = CurrentSpread = CurrentDamage = 0;
    Multishot = false;
    BulletOS = 0;
    Equipped = false;
    SelectChoice = 0;
}

void WeaponController::describe(host::Fields<WeaponController>& f) {
    f.field("sr", &WeaponController::sr);
    f.field("AssaultRifle", &WeaponController::AssaultRifle);
    f.field("Shuriken", &WeaponController::Shuriken);
    f.field("Shotgun", &WeaponController::Shotgun);
    f.field("Uzi", &WeaponController::Uzi);
    f.field("ScopedARR", &WeaponController::ScopedARR);
    f.field("Pistoll", &WeaponController::Pistoll);
    f.field("Minisniperr", &WeaponController::Minisniperr);
    f.field("Minigunn", &WeaponController::Minigunn);
    f.field("Banananaaa", &WeaponController::Banananaaa);
    f.field("Matrixx", &WeaponController::Matrixx);
    f.field("Select", &WeaponController::Select);
    f.field("ChosenWeapon", &WeaponController::ChosenWeapon);
    f.handler("Switch", &WeaponController::Switch);
}

// The order must match the cases in apply() and the indices kept in Guns. An index outside 0 to 10
// gives an empty text.
const char* WeaponController::displayName(int index) {
    static const char* const names[] = {"Assault Rifle", "Shotgun",     "Uzi",     "Shuriken",        "Empty Hand",
                                        "Scoped AR",     "Pistol",      "Mini Sniper", "MiniGun", "The Holy Banana",
                                        "9 to 5 killer"};
    return index >= 0 && index <= 10 ? names[index] : "";
}

// Weapons must be set before Switch(), which reads through it. The search begins at 3, so the
// Shuriken comes to hand if it is owned by then; if nothing from 3 to 10 is owned, the empty hand
// set up here remains.
void WeaponController::start() {
    Weapons = &state::staticinfo::Guns;
    CurrentSpeed = 0;
    CurrentSpread = 0;
    CurrentDamage = 0;
    showChosen("Empty Hand");
    if (auto* r = sr.get()) r->setPicture({});
    Select = 3;
    Switch();
}

// Copies this object's applied index to the shared field once a frame, so a switch shows there
// from the next update.
void WeaponController::update() { SelectChoice = applied_; }

// Select holds the index to try next, not the weapon in hand. With 3 and 4 owned, start() applies
// 3 and leaves 4; one press applies 4 and leaves 5, the next runs past 10 and resets to 0, and the
// one after applies 3 again.
void WeaponController::Switch() {
    while (Select <= 10) {
        if (std::find(Weapons->begin(), Weapons->end(), Select) != Weapons->end()) {
            apply(Select);
            Select = Select + 1;
            return;
        }
        Select = Select + 1;
    }
    // Past the last index: this press changes nothing, the next one searches from 0.
    Select = 0;
}

void WeaponController::apply(int index) {
    showChosen(displayName(index));
    applied_ = index;
    switch (index) {
    case 0: AssaultRifleF(); BulletOS = 1; break;
    case 1: ShotgunF(); BulletOS = 1; break;
    case 2: UziF(); BulletOS = 1; break;
    case 3: ShurikenF(); BulletOS = 0; break;
    // Returns early to skip the Equipped = true below. The held picture and BulletOS stay as they
    // were too, while the shown name and applied_ have already changed.
    case 4: Equipped = false; return;  // the previous weapon's statistics stay
    case 5: ScopedAR(); BulletOS = 1; break;
    case 6: Pistol(); BulletOS = 1; break;
    case 7: MiniSniper(); BulletOS = 1; break;
    case 8: MiniGun(); BulletOS = 1; break;
    case 9: Banana(); BulletOS = 2; break;
    case 10: Matrix(); BulletOS = 3; break;
    default: return;
    }
    Equipped = true;
}

// The numbers are set even when there is no renderer to show the picture.
void WeaponController::stats(float speed, float spread, float damage, bool multishot, const host::Picture& held) {
    CurrentSpeed = speed;
    CurrentSpread = spread;
    CurrentDamage = damage;
    Multishot = multishot;
    if (auto* r = sr.get()) r->setPicture(held);
}

// Arguments run speed, spread, damage, multishot, picture: the Shotgun has speed 8, spread 5,
// damage 7 and multishot on.
void WeaponController::AssaultRifleF() { stats(4, 2, 5, false, AssaultRifle); }
void WeaponController::ShotgunF() { stats(8, 5, 7, true, Shotgun); }
void WeaponController::UziF() { stats(2, 4, 2, false, Uzi); }
void WeaponController::ShurikenF() { stats(8, 0, 2, false, Shuriken); }
void WeaponController::ScopedAR() { stats(4, 1, 6, false, ScopedARR); }
void WeaponController::Pistol() { stats(5, 5, 6, false, Pistoll); }
void WeaponController::MiniSniper() { stats(8, 0, 8, false, Minisniperr); }
void WeaponController::MiniGun() { stats(1, 5, 8, true, Minigunn); }
void WeaponController::Banana() { stats(6, 5, 20, false, Banananaaa); }
void WeaponController::Matrix() { stats(0, 0, 100, true, Matrixx); }

// The name is kept in chosen_ even when no text object is there to show it.
void WeaponController::showChosen(const std::string& text) {
    chosen_ = text;
    if (auto* t = ChosenWeapon.get()) t->setText(text);
}

}  // namespace weapons
