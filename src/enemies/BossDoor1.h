#pragma once

#include "host/core/Behaviour.h"
#include "host/draw/AnimationPlayer.h"

namespace enemies {

class BossScript1;

// The way into the boss arena. The player walking into its trigger area shuts the door
// behind them, starts the arena's opening animations and wakes the encounter; then the
// trigger takes itself away, so all of it happens once. Nothing else entering it (an
// enemy, a shot) counts.
class BossDoor1 : public host::Behaviour {
public:
    host::Ref<enemies::BossScript1> BossScript1;
    host::ObjectRef Door;
    host::Ref<host::AnimationPlayer> anim;
    host::Ref<host::AnimationPlayer> dnim;

    static void describe(host::Fields<BossDoor1>& f);

    void triggerEnter(host::Object& other) override;
};

}  // namespace enemies
