/*
 * Counts 4.1 seconds down from the first touch; later touches set TimerBool again but leave Timer
 * as it is.
 */
#include "flow/Finish.h"

namespace flow {

void Finish::start() {
    TimerBool = false;
    Timer = 4.1f;
}

void Finish::reached(host::Object& other) {
    if (other.name() != "Player_Obj") return;
    if (host::AnimationPlayer* a = Anim.get()) a->play("Level");
    TimerBool = true;
}

void Finish::update() {
    if (TimerBool) Timer -= deltaTime();
    if (Timer < 0) loadScene("Levels");
}

}  // namespace flow
