#pragma once
#include <string>
#include <vector>

#include "host/audio/SoundSource.h"
#include "host/core/Behaviour.h"

namespace demo {

// Plays the game's sound effects from the number keys (1 plays the first source, 2 the
// second, ...) and starts or stops the music with M, to hear the effects in a window.
class SoundBoard : public host::Behaviour {
public:
    std::vector<host::Ref<host::SoundSource>> Sounds;
    host::Ref<host::SoundSource> Music;

    static void describe(host::Fields<SoundBoard>& f) {
        f.field("Sounds", &SoundBoard::Sounds);
        f.field("Music", &SoundBoard::Music);
    }

    void update() override {
        for (std::size_t i = 0; i < Sounds.size() && i < 9; ++i)
            if (input().pressed(std::string(1, static_cast<char>('1' + i))) && Sounds[i]) {
                Sounds[i]->play();
                log("sound " + Sounds[i]->clip().name());
            }
        if (input().pressed("m") && Music) {
            if (Music->isPlaying())
                Music->stop();
            else
                Music->play();
        }
    }
};

}  // namespace demo
