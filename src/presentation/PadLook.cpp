/*
 * Only an object tagged Player sets off the animation and the sound, and either works without the
 * other.
 */
#include "presentation/PadLook.h"

#include "host/draw/AnimationPlayer.h"

namespace presentation {

void PadLook::triggerEnter(host::Object& other) {
    if (!other.compareTag("Player")) return;
    if (auto* anim = getComponent<host::AnimationPlayer>()) anim->play(State);
    if (Sound) Sound->play();
}

}  // namespace presentation
