#pragma once
#include <string>

#include "host/audio/SoundSource.h"
#include "host/core/Behaviour.h"

namespace weapons {
class WeaponController;
}

namespace presentation {

// The player's smaller sounds, heard but never read by the game: the swish of a slide as
// it starts, the thump of feet meeting the floor after a jump or a fall, and the catch of
// the next weapon coming to hand. Each plays through a sound source of the player's (a
// child object each, as the jump's). It watches what the body and the weapons do, so it
// needs nothing of them.
class PlayerSounds : public host::Behaviour {
public:
    host::Ref<host::SoundSource> SlideS, LandS, SwitchS;
    // The name of the level's object with the weapon controller.
    std::string WeaponsObject = "Weapons";
    // Shorter stays off the ground (a step, a bump) land without a sound.
    float MinAirSeconds = 0.25f;

    static void describe(host::Fields<PlayerSounds>& f) {
        f.field("SlideS", &PlayerSounds::SlideS);
        f.field("LandS", &PlayerSounds::LandS);
        f.field("SwitchS", &PlayerSounds::SwitchS);
        f.field("WeaponsObject", &PlayerSounds::WeaponsObject);
        f.field("MinAirSeconds", &PlayerSounds::MinAirSeconds);
    }

    void start() override;
    void lateUpdate() override;

private:
    static void play(const host::Ref<host::SoundSource>& s);

    host::Ref<weapons::WeaponController> weapons_;
    bool wasSliding_ = false;
    bool wasGrounded_ = true;
    float airSeconds_ = 0;
    std::string weapon_;
    bool weaponSeen_ = false;
};

}  // namespace presentation
