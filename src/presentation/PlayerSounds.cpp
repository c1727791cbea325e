#include "presentation/PlayerSounds.h"

#include <cmath>

#include "player/FeetDetect.h"
#include "weapons/WeaponController.h"

namespace presentation {

void PlayerSounds::start() {
    if (host::Object* o = find(WeaponsObject)) weapons_ = o->get<weapons::WeaponController>();
    wasSliding_ = sliding();
    wasGrounded_ = player::FeetDetect::CanShift;
}

// The posture rule halves the player's vertical scale while sliding.
bool PlayerSounds::sliding() const { return std::fabs(transform().localScale().y) < 3; }

void PlayerSounds::play(const host::Ref<host::SoundSource>& s) {
    if (host::SoundSource* source = s.get()) source->play();
}

void PlayerSounds::lateUpdate() {
    bool slidingNow = sliding();
    if (slidingNow && !wasSliding_) play(SlideS);
    wasSliding_ = slidingNow;

    bool grounded = player::FeetDetect::CanShift;
    if (!grounded) airSeconds_ += deltaTime();
    if (grounded && !wasGrounded_ && airSeconds_ >= MinAirSeconds) play(LandS);
    if (grounded) airSeconds_ = 0;
    wasGrounded_ = grounded;

    if (const weapons::WeaponController* w = weapons_.get()) {
        // The first weapon shown as the level starts is no switch.
        if (weaponSeen_ && w->chosenText() != weapon_) play(SwitchS);
        weapon_ = w->chosenText();
        weaponSeen_ = true;
    }
}

}  // namespace presentation
