#pragma once

#include "host/core/Behaviour.h"
#include "host/draw/AnimationPlayer.h"

namespace flow {

// A touch marker for the menus: where the primary pointer goes down (a click or a touch),
// the object jumps there and plays its "Touch" state.
class TouchAndAnimate : public host::Behaviour {
public:
    static void describe(host::Fields<TouchAndAnimate>& f) { (void)f; }

    void start() override;
    void update() override;

private:
    host::Ref<host::AnimationPlayer> anim_;
};

}  // namespace flow
