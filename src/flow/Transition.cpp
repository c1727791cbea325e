/*
 * Handles build index 0 first, since that scene has no predecessor to look up.
 */
#include "flow/Transition.h"

namespace flow {

void Transition::created() {
    int here = app().sceneBuildIndex();
    if (here - 1 < 0) return;
    if (app().sceneNameAt(here - 1) != "SampleScene") return;
    if (host::AnimationPlayer* a = Anim2.get()) a->play("In");
}

}  // namespace flow
