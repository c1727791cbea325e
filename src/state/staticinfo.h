#pragma once
#include <string>
#include <vector>

#include "host/core/Behaviour.h"
#include "host/draw/Picture.h"
#include "host/ui/Image.h"

namespace host {
class Store;
}

namespace state {

// The game-state holder: its class-wide fields are the player's profile, shared by every
// scene. It lives in the start-up scene and is kept across scene loads; it loads the
// profile at start (or sets up a new player), saves it every 5 seconds, after a purchase
// and at quit, raises the first-run overlays and the new-weapon banner.
class staticinfo : public host::Behaviour {
public:
    static inline bool HasScore = false;
    static inline float Ammo = 10.0f;
    static inline int Highscore = 0;
    static inline std::string Name = "Wumbles";
    float CoinDebug = 0;
    static inline float MultiplerBullet = 1.0f;
    static inline float Coin = 0.0f;
    static inline std::vector<int> Guns;
    // A mirror of Guns for inspection: the same list once the first frame has run.
    std::vector<int>* GunsDebug = &ownGunsDebug_;
    static inline int WeaponChoice = 0;
    static inline float Sound = 0.0f;
    // The music's and the effects' own volumes under the master volume (Sound), 0..1; a
    // profile from before they existed has neither and plays both at full.
    static inline float MusicVolume = 1.0f;
    static inline float EffectsVolume = 1.0f;
    static inline int ChestAmount = 0;
    int Gun0 = 0, Gun1 = 0, Gun2 = 0, Gun3 = 0, Gun4 = 0, Gun5 = 0, Gun6 = 0, Gun7 = 0, Gun8 = 0, Gun9 = 0, Gun10 = 0;
    static inline bool NeedToSave = false;
    static inline bool NewGun = false;
    host::Picture Gunt0, Gunt1, Gunt2, Gunt3, Gunt4, Gunt5, Gunt6, Gunt7, Gunt8, Gunt9, Gunt10;
    host::Ref<host::Image> spr;
    static inline bool FirstTime = false;
    float TimerSave = 5.0f;

    static void resetStatics();
    static void describe(host::Fields<staticinfo>& f);

    void start() override;
    void update() override;
    void appQuit() override;
    // A phone often ends a game in the background without a quit: save then too.
    void appSuspended() override;

    void Save();
    void Load();
    static void AddWeapon();
    void PRESSSSSS();

private:
    host::Store* store() const;
    int* gunField(int k);
    const host::Picture* bannerPicture(int k) const;
    // Raises the canvas of the object tagged `tag` the first time it exists per profile.
    void raiseOnce(const char* key, const char* tag, int order);
    void applyMasterVolume(float volume);
    void applyGroupVolumes();
    std::vector<int> ownGunsDebug_;
};

}  // namespace state
