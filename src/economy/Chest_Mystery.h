#pragma once

#include "host/audio/SoundSource.h"
#include "host/core/Behaviour.h"
#include "host/draw/AnimationPlayer.h"
#include "host/ui/WorldText.h"

namespace economy {

// The chest-opening screen: the first taps only shake the chest, the one after them opens
// it for 0 to 900 coins in steps of 100. One opening per visit: taps after it do nothing.
class Chest_Mystery : public host::Behaviour {
public:
    host::Ref<host::AnimationPlayer> Chest_M;
    host::Ref<host::AnimationPlayer> Chest_T;
    int Tease = 4;
    host::Ref<host::WorldText> Coin;
    static inline float Gain = 0;
    bool Can = true;
    host::Ref<host::SoundSource> ChestS;
    host::Ref<host::SoundSource> TapS;

    static void describe(host::Fields<Chest_Mystery>& f);
    static void resetStatics() { Gain = 0; }

    void start() override { Can = true; }
    void Touch();
};

}  // namespace economy
