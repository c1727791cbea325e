/*
 * Moves the player between screens and keeps the menu's counters current. The counts live in
 * staticinfo, which other code shares, and update copies them into the labels each frame, so code
 * that changes a count need not touch the labels. Chest is the one handler here that changes a
 * count.
 */
#include "flow/MenuManager.h"

#include "host/core/TextFormat.h"
#include "state/staticinfo.h"

namespace flow {

using state::staticinfo;

void MenuManager::describe(host::Fields<MenuManager>& f) {
    f.field("ChestTEXT", &MenuManager::ChestTEXT);
    f.field("CoinAmount", &MenuManager::CoinAmount);
    f.field("ShurikenAmnt", &MenuManager::ShurikenAmnt);
    f.field("HintsT", &MenuManager::HintsT);
    f.handler("Levels", &MenuManager::Levels);
    f.handler("Endless", &MenuManager::Endless);
    f.handler("Shop", &MenuManager::Shop);
    f.handler("BulletR", &MenuManager::BulletR);
    f.handler("Leaderbpard", &MenuManager::Leaderbpard);
    f.handler("Settings", &MenuManager::Settings);
    f.handler("Credits", &MenuManager::Credits);
    f.handler("Home", &MenuManager::Home);
    f.handler("Chest", &MenuManager::Chest);
    f.handler("Hints", &MenuManager::Hints);
    f.handler("ExitHints", &MenuManager::ExitHints);
}

void MenuManager::update() {
    // Without the tagged object the labels keep their last text, so this class can sit in other
    // scenes without writing there.
    if (!findWithTag("MenuMan")) return;
    if (host::Text* t = ChestTEXT.get()) t->setText(host::numberText(staticinfo::ChestAmount));
    if (host::Text* t = CoinAmount.get()) t->setText(host::numberText(staticinfo::Coin));
    if (host::Text* t = ShurikenAmnt.get()) t->setText(host::numberText(staticinfo::Ammo));
}

void MenuManager::Chest() {
    // Stops the count from going below zero here: with 1 chest a successful press leaves 0, and
    // the next press does nothing.
    if (staticinfo::ChestAmount < 1) return;
    // The chest is spent only on the way to its screen: a load the game refuses (a build
    // without that scene) must not take it.
    if (app().loadScene("Endless1")) staticinfo::ChestAmount -= 1;
}

void MenuManager::Hints() {
    // An unset or vanished hints panel makes the press do nothing.
    if (host::Object* h = HintsT.get()) h->setActive(true);
}

void MenuManager::ExitHints() {
    if (host::Object* h = HintsT.get()) h->setActive(false);
}

}  // namespace flow
