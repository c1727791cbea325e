#pragma once
#include <string>
#include <vector>

#include "host/core/Behaviour.h"
#include "host/draw/Picture.h"
#include "host/draw/SpriteRenderer.h"
#include "host/ui/Text.h"

namespace weapons {

// The current weapon of a level: publishes its firing statistics in class-wide fields,
// shows its name and held picture, and cycles through the owned weapons in index order.
class WeaponController : public host::Behaviour {
public:
    static inline float CurrentSpeed = 0;
    static inline float CurrentSpread = 0;
    static inline float CurrentDamage = 0;
    static inline bool Multishot = false;
    static inline float BulletOS = 0;
    static inline bool Equipped = false;
    static inline int SelectChoice = 0;

    host::Ref<host::SpriteRenderer> sr;
    host::Picture AssaultRifle, Shuriken, Shotgun, Uzi, ScopedARR, Pistoll, Minisniperr, Minigunn, Banananaaa, Matrixx;
    int Select = 0;
    host::Ref<host::Text> ChosenWeapon;
    // The owned weapon indices: the profile's own list once started, so a weapon bought
    // later is selectable at once.
    std::vector<int>* Weapons = &ownWeapons_;

    static void resetStatics();
    static void describe(host::Fields<WeaponController>& f);

    void start() override;
    void update() override;

    void Switch();
    void AssaultRifleF();
    void ShotgunF();
    void UziF();
    void ShurikenF();
    void ScopedAR();
    void Pistol();
    void MiniSniper();
    void MiniGun();
    void Banana();
    void Matrix();

    // The display name of a weapon index, "" outside 0..10.
    static const char* displayName(int index);
    // The weapon text shown in the level (the name of the weapon last applied).
    const std::string& chosenText() const { return chosen_; }

private:
    void apply(int index);
    void stats(float speed, float spread, float damage, bool multishot, const host::Picture& held);
    void showChosen(const std::string& text);

    std::vector<int> ownWeapons_;
    std::string chosen_;
    int applied_ = 0;
};

}  // namespace weapons
