#pragma once
#include <string>
#include <vector>

#include "host/audio/SoundClip.h"
#include "host/audio/SoundSource.h"
#include "host/core/Behaviour.h"
#include "host/ui/Slider.h"

namespace audio {

// A scene's music, which never stops: whenever the player falls silent it starts another
// clip of the soundtrack at random. On the settings screen (an object tagged "Settings")
// it also ties the master volume and the stored volume to the volume slider (tagged
// "Slider"), after putting the slider to the stored volume once, and the music and the
// effects volumes to their own sliders (tagged "MusicSlider" and "EffectsSlider") the same
// way.
class SoundControl : public host::Behaviour {
public:
    host::Ref<host::SoundSource> audio;
    std::vector<host::SoundClip> soundtrack;
    float Souund = 0;
    bool HasChanged = false;
    host::Ref<host::Slider> SliderS;
    host::ObjectRef SliderK;

    static void describe(host::Fields<SoundControl>& f);

    void start() override;
    void update() override;

    // An empty soundtrack plays nothing; the data check says so.
    std::string dataProblem() const;

private:
    // Whether the last frame was on the settings screen (none before the first): the
    // finding and the letting go are said in the log when they happen, not every frame.
    enum class Seen { Unknown, On, Off } seen_ = Seen::Unknown;
    void playRandomClip();
    void followGroupSliders(bool onSettings);

    host::Ref<host::Slider> musicSlider_, effectsSlider_;
};

}  // namespace audio
