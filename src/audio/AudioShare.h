#pragma once

#include "host/core/Behaviour.h"
#include "host/ui/Slider.h"

namespace audio {

// Remembers where a slider was left for as long as the game runs, and puts it back there
// when its scene comes again. Not saved: a new start finds it at 1.
class AudioShare : public host::Behaviour {
public:
    host::Ref<host::Slider> slider;
    static inline float staticFloat = 1.0f;

    static void describe(host::Fields<AudioShare>& f) {
        f.field("slider", &AudioShare::slider);
        f.handler("UpdateStaticFloat", &AudioShare::UpdateStaticFloat);
    }
    static void resetStatics() { staticFloat = 1.0f; }

    void start() override;
    void UpdateStaticFloat(float value) { staticFloat = value; }
};

}  // namespace audio
