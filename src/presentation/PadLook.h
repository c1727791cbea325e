#pragma once
#include <string>

#include "host/audio/SoundSource.h"
#include "host/core/Behaviour.h"

namespace presentation {

// A launch drum answers the player it flings: its skin jumps (an animation state of the
// drum's AnimationPlayer) and it booms. The push itself is the Boost beside it; this only
// shows and sounds it, for the same entries.
class PadLook : public host::Behaviour {
public:
    std::string State = "Launch";
    host::Ref<host::SoundSource> Sound;

    static void describe(host::Fields<PadLook>& f) {
        f.field("State", &PadLook::State);
        f.field("Sound", &PadLook::Sound);
    }

    void triggerEnter(host::Object& other) override;
};

}  // namespace presentation
