#pragma once

#include "host/core/Behaviour.h"
#include "host/draw/AnimationPlayer.h"

namespace flow {

// The finish flag of a story level. The player reaching it plays the flag's "Level" state
// and, a little over four seconds later (time to see the flag go up and hear the fanfare),
// leaves for the story level selection. Touching it again replays the flag but never
// pushes the departure back.
//
// The flag may be a trigger area or a solid post: both kinds of touch count.
class Finish : public host::Behaviour {
public:
    float Timer = 4.1f;
    bool TimerBool = false;
    host::Ref<host::AnimationPlayer> Anim;

    static void describe(host::Fields<Finish>& f) {
        f.field("Timer", &Finish::Timer);
        f.field("TimerBool", &Finish::TimerBool);
        f.field("Anim", &Finish::Anim);
    }

    void start() override;
    void update() override;
    void contactBegin(const host::Contact& c) override { reached(c.other); }
    void triggerEnter(host::Object& other) override { reached(other); }

private:
    void reached(host::Object& other);
};

}  // namespace flow
