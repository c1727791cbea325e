#pragma once

#include "host/core/Behaviour.h"
#include "host/draw/AnimationPlayer.h"

namespace flow {

// The entry animation of a level: the scene that follows the first story level in the
// build order opens with the wipe fading out, as if the two levels were one journey.
// Every other scene starts with the wipe's resting state.
class Transition : public host::Behaviour {
public:
    host::Ref<host::AnimationPlayer> Anim2;

    static void describe(host::Fields<Transition>& f) { f.field("Anim2", &Transition::Anim2); }

    void created() override;
};

}  // namespace flow
