/*
 * Shows one weapon's ratings and sells it. update() copies the coins and the ownership from
 * staticinfo into this item's fields, and tapped() decides by those copies. The purchase itself is
 * handed to ShopAdopt through static values.
 */
#include "economy/ShopScript.h"

#include <algorithm>

#include "economy/ShopAdopt.h"
#include "host/draw/SpriteRenderer.h"
#include "state/staticinfo.h"

namespace economy {

using state::staticinfo;

void ShopScript::describe(host::Fields<ShopScript>& f) {
    f.field("Choice", &ShopScript::Choice);
    f.field("SpeedR", &ShopScript::SpeedR);
    f.field("SpreadR", &ShopScript::SpreadR);
    f.field("DamageR", &ShopScript::DamageR);
    f.field("Speed", &ShopScript::Speed);
    f.field("Spread", &ShopScript::Spread);
    f.field("Damage", &ShopScript::Damage);
    f.field("SelectedGunValue", &ShopScript::SelectedGunValue);
    f.field("CurrentCoin", &ShopScript::CurrentCoin);
    f.field("NotBought", &ShopScript::NotBought);
}

void ShopScript::start() {
    auto bar = [](const host::ObjectRef& o, int rating) {
        // The added 0.1 leaves a sliver for a rating of 0: that gives a width of 0.01, and a
        // rating of 5 gives 0.51.
        if (host::Object* b = o.get()) b->transform().setLocalScale({(static_cast<float>(rating) + 0.1f) / 10, 0.2f, 0});
    };
    bar(Speed, SpeedR);
    bar(Spread, SpreadR);
    bar(Damage, DamageR);
}

void ShopScript::update() {
    // Ownership is read from the shared list each frame, so a weapon already owned when the shop
    // opens is marked as well.
    if (std::find(staticinfo::Guns.begin(), staticinfo::Guns.end(), Choice) != staticinfo::Guns.end()) {
        if (auto* sr = getComponent<host::SpriteRenderer>()) sr->setColor({1, 0.5f, 0, 1});
        NotBought = false;
    }
    CurrentCoin = staticinfo::Coin;
}

void ShopScript::tapped() {
    if (!object().compareTag("Shop")) return;
    if (!(CurrentCoin >= static_cast<float>(SelectedGunValue)) || !NotBought) return;
    staticinfo::WeaponChoice = Choice;
    // Cost has to be set before Compute(), which takes no arguments and subtracts whatever Cost
    // holds.
    ShopAdopt::Cost = SelectedGunValue;
    ShopAdopt::Compute();
    staticinfo::NewGun = true;
}

}  // namespace economy
