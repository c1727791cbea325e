/*
 * Keeps the player's profile in static fields and moves it to and from the store. start() either
 * loads a stored profile or sets starting values, and update() then saves on a timer or on
 * request, raises overlays and reapplies the volume. Other code changes the static fields or sets
 * flags such as NeedToSave and NewGun, and update() acts on them in a later pass.
 */
#include "state/staticinfo.h"

#include <algorithm>

#include "host/audio/Audio.h"
#include "host/core/TextFormat.h"
#include "host/store/Store.h"
#include "host/ui/Canvas.h"
#include "leaderboard/HighScores.h"

namespace state {

void staticinfo::resetStatics() {
    HasScore = false;
    Ammo = 10.0f;
    Highscore = 0;
    Name = "Wumbles";
    MultiplerBullet = 1.0f;
    Coin = 0.0f;
    Guns.clear();
    WeaponChoice = 0;
    Sound = 0.0f;
    ChestAmount = 0;
    NeedToSave = false;
    NewGun = false;
    FirstTime = false;
}

void staticinfo::describe(host::Fields<staticinfo>& f) {
    f.field("Gunt0", &staticinfo::Gunt0);
    f.field("Gunt1", &staticinfo::Gunt1);
    f.field("Gunt2", &staticinfo::Gunt2);
    f.field("Gunt3", &staticinfo::Gunt3);
    f.field("Gunt4", &staticinfo::Gunt4);
    f.field("Gunt5", &staticinfo::Gunt5);
    f.field("Gunt6", &staticinfo::Gunt6);
    f.field("Gunt7", &staticinfo::Gunt7);
    f.field("Gunt8", &staticinfo::Gunt8);
    f.field("Gunt9", &staticinfo::Gunt9);
    f.field("Gunt10", &staticinfo::Gunt10);
    f.field("TimerSave", &staticinfo::TimerSave);
    f.handler("PRESSSSSS", &staticinfo::PRESSSSSS);
}

host::Store* staticinfo::store() const { return app().service<host::Store>(); }

// Index k matches the number in the "Gun" store keys. Outside 0 to 10 the result is null, so a
// caller must stay in range or check; the loops in Load() stay in range.
int* staticinfo::gunField(int k) {
    int* fields[] = {&Gun0, &Gun1, &Gun2, &Gun3, &Gun4, &Gun5, &Gun6, &Gun7, &Gun8, &Gun9, &Gun10};
    return k >= 0 && k <= 10 ? fields[k] : nullptr;
}

const host::Picture* staticinfo::bannerPicture(int k) const {
    const host::Picture* pictures[] = {&Gunt0, &Gunt1, &Gunt2, &Gunt3, &Gunt4, &Gunt5,
                                       &Gunt6, &Gunt7, &Gunt8, &Gunt9, &Gunt10};
    return k >= 0 && k <= 10 ? pictures[k] : nullptr;
}

void staticinfo::raiseOnce(const char* key, const char* tag, int order) {
    host::Store* s = store();
    // Only the key's presence counts, so the 0 stored below still marks the overlay as raised. The
    // key is written after the tagged object is found; until then each call tries again.
    if (!s || s->has(key)) return;
    host::Object* overlay = findWithTag(tag);
    if (!overlay) return;
    if (auto* canvas = overlay->get<host::Canvas>()) canvas->setSortingOrder(order);
    s->setInt(key, 0);
}

void staticinfo::applyMasterVolume(float volume) {
    if (auto* audio = app().service<host::Audio>()) audio->setMasterVolume(volume);
}

void staticinfo::Save() {
    host::Store* s = store();
    if (!s) return;
    s->setText("Name", Name);
    s->setFloat("Ammo", Ammo);
    s->setInt("Highscore", Highscore);
    s->setFloat("MultiplerBullet", MultiplerBullet);
    s->setFloat("Coin", Coin);
    s->setFloat("Sound", Sound);
    s->setInt("ChestAmount", ChestAmount);
    // Only owned weapons are written: a weapon once owned stays owned.
    for (int k = 0; k <= 10; ++k)
        if (std::find(Guns.begin(), Guns.end(), k) != Guns.end()) s->setInt("Gun" + std::to_string(k), 1);
}

void staticinfo::Load() {
    host::Store* s = store();
    if (!s) return;
    Ammo = s->getFloat("Ammo");
    Highscore = s->getInt("Highscore");
    MultiplerBullet = s->getFloat("MultiplerBullet");
    Coin = s->getFloat("Coin");
    Sound = s->getFloat("Sound");
    Name = s->getText("Name");
    ChestAmount = s->getInt("ChestAmount");
    for (int k = 0; k <= 10; ++k) *gunField(k) = s->getInt("Gun" + std::to_string(k));
    // Appends to Guns without clearing it, so the list should hold no loaded weapons before this
    // call.
    for (int k = 0; k <= 10; ++k)
        if (*gunField(k) == 1) Guns.push_back(k);
    if (s->has("Fnish")) applyMasterVolume(Sound);
}

void staticinfo::start() {
    host::Store* s = store();
    if (s && s->has("Fnish")) {
        Load();
        FirstTime = false;
    } else {
        // Also taken when there is no store. Fields not set here, such as Ammo and Name, keep the
        // values they already have.
        FirstTime = true;
        applyMasterVolume(1.0f);
        Coin = 100;
        Sound = 1.0f;
    }
    // Added on every start, so a loaded profile that owns 3 and 4 lists them twice. Save() is
    // unaffected, as it only asks whether an index is present.
    Guns.push_back(3);
    Guns.push_back(4);
    object().keepOnSceneLoad();
}

void staticinfo::update() {
    // The save comes on the frame after the countdown reaches zero or less: 0.01 less a 0.016
    // second frame leaves -0.006, and the next update saves and restarts at 5.
    if (TimerSave > 0) {
        TimerSave -= deltaTime();
    } else {
        Save();
        TimerSave = 5;
    }
    // The leaderboard scene is open (its table carries the tag "Leader"): the best level goes
    // up once, and again after each endless run.
    if (!HasScore && findWithTag("Leader")) {
        leaderboard::HighScores::UploadScore(Name, Highscore);
        log("Sending");
        HasScore = true;
    }
    // This key is also what start() looks for, so once it is stored the next start loads the
    // profile instead of setting up a new player.
    raiseOnce("Fnish", "FirstTime", 11);
    raiseOnce("Named", "NameEnter", 9);
    log(host::numberText(Sound));
    if (host::Object* glow = findWithTag("Glow")) spr = glow->get<host::Image>();
    // NewGun stays set until the banner object exists, so a weapon gained in a scene without one
    // is announced later. The picture follows WeaponChoice in the meantime, if spr holds an image.
    if (NewGun) {
        if (host::Object* banner = findWithTag("GunShow")) {
            if (auto* canvas = banner->get<host::Canvas>()) canvas->setSortingOrder(10);
            NewGun = false;
        }
        if (host::Image* image = spr.get())
            if (const host::Picture* p = bannerPicture(WeaponChoice)) image->setPicture(*p);
    }
    if (NeedToSave) {
        Save();
        NeedToSave = false;
    }
    GunsDebug = &Guns;
    CoinDebug = Coin;
    // Applied every frame, so changing Sound is enough to change the volume.
    applyMasterVolume(Sound);
}

void staticinfo::appQuit() { Save(); }

void staticinfo::appSuspended() { Save(); }

// Static, so it has no instance to save through; it raises the flag and update() saves. With
// WeaponChoice 7, that save writes "Gun7" as 1.
void staticinfo::AddWeapon() {
    Guns.push_back(WeaponChoice);
    NeedToSave = true;
}

void staticinfo::PRESSSSSS() { loadScene("Home"); }

}  // namespace state
