/*
 * Turns changes in the player's state into one-shot sounds. start() records whether the player is
 * sliding or grounded, so a state already true at that point makes no sound. lateUpdate() then
 * compares each frame with the one before and stores the new state last.
 */
#include "presentation/PlayerSounds.h"


#include "player/FeetDetect.h"
#include "player/PlayerController.h"
#include "weapons/WeaponController.h"

namespace presentation {

void PlayerSounds::start() {
    if (host::Object* o = find(WeaponsObject)) weapons_ = o->get<weapons::WeaponController>();
    wasSliding_ = player::PlayerController::sliding(transform());
    wasGrounded_ = player::FeetDetect::CanShift;
}

void PlayerSounds::play(const host::Ref<host::SoundSource>& s) {
    if (host::SoundSource* source = s.get()) source->play();
}

void PlayerSounds::lateUpdate() {
    bool slidingNow = player::PlayerController::sliding(transform());
    if (slidingNow && !wasSliding_) play(SlideS);
    wasSliding_ = slidingNow;

    bool grounded = player::FeetDetect::CanShift;
    if (!grounded) airSeconds_ += deltaTime();
    // Tested before the air time is cleared below, since landing needs it: at the default 0.25, a
    // 0.1 second hop is silent and a 0.4 second fall thumps.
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
