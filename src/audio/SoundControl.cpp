/*
 * Applies the stored volumes when the scene starts, then each frame ties them to the settings
 * sliders and keeps music playing. The static volumes in staticinfo are the shared state: they are
 * first written into a slider and from then on read back from it. The master volume is handled in
 * the update itself, the music and effects volumes by one loop over two groups.
 */
#include "audio/SoundControl.h"

#include "host/audio/Audio.h"
#include "state/staticinfo.h"

namespace audio {

using state::staticinfo;

void SoundControl::describe(host::Fields<SoundControl>& f) {
    f.field("audio", &SoundControl::audio);
    f.field("soundtrack", &SoundControl::soundtrack);
    f.field("Souund", &SoundControl::Souund);
    f.field("HasChanged", &SoundControl::HasChanged);
    f.field("SliderS", &SoundControl::SliderS);
    f.field("SliderK", &SoundControl::SliderK);
}

std::string SoundControl::dataProblem() const {
    return soundtrack.empty() ? "'soundtrack' is empty: the scene has no music to play" : "";
}

namespace {
void setMaster(host::App& app, float volume) {
    if (auto* a = app.service<host::Audio>()) a->setMasterVolume(volume);
}
}  // namespace

void SoundControl::start() {
    setMaster(app(), staticinfo::Sound);
    if (auto* a = app().service<host::Audio>()) {
        a->setMusicVolume(staticinfo::MusicVolume);
        a->setEffectsVolume(staticinfo::EffectsVolume);
    }
    Souund = staticinfo::Sound;
    host::SoundSource* player = audio.get();
    // A player that starts by itself keeps its own clip first; a random one would replace it.
    if (player && player->playOnCreation()) return;
    playRandomClip();
}

void SoundControl::playRandomClip() {
    host::SoundSource* player = audio.get();
    if (!player || soundtrack.empty()) return;
    // Not the game's own random source: when a clip ends depends on the real clock.
    int i = app().presentationRandom().range(0, static_cast<int>(soundtrack.size()));
    // Keeps the index valid whatever the random source returns: with three clips, only 0 to 2
    // pass.
    if (i < 0 || i >= static_cast<int>(soundtrack.size())) return;
    player->setClip(soundtrack[static_cast<std::size_t>(i)]);
    player->play();
}

void SoundControl::update() {
    bool onSettings = findWithTag("Settings") != nullptr;
    const bool arrived = onSettings && seen_ != Seen::On;
    if (onSettings) {
        if (arrived) log("FindingSettings");
        host::Object* s = findWithTag("Slider");
        // Looked up every frame on the settings screen, so the references follow a slider that is
        // replaced and go empty when there is none.
        SliderK.reset(s);
        SliderS.reset(s ? s->get<host::Slider>() : nullptr);
        if (arrived) log("Yes");
    }
    host::Slider* slider = SliderS.get();
    // Must run before the slider is read back below: with 0.4 stored and the slider at 1, the
    // stored volume would otherwise become 1.
    if (onSettings && !HasChanged) {
        if (slider) slider->setValue(staticinfo::Sound);
        HasChanged = true;
    }
    if (onSettings && HasChanged && slider) {
        setMaster(app(), slider->value());
        staticinfo::Sound = slider->value();
    }
    if (!onSettings) {
        SliderS.reset();
        SliderK.reset();
        // The state before the first frame also differs from Off, so a scene that starts away from
        // the settings screen logs this once.
        if (seen_ != Seen::Off) log("No");
    }
    seen_ = onSettings ? Seen::On : Seen::Off;
    followGroupSliders(onSettings);
    host::SoundSource* player = audio.get();
    if (player && !player->isPlaying()) playRandomClip();
}

void SoundControl::followGroupSliders(bool onSettings) {
    struct Group {
        const char* tag;
        host::Ref<host::Slider>& held;
        float& stored;
        void (host::Audio::*apply)(float);
    };
    // The groups are copied, but their reference members still write to the real slider references
    // and stored volumes.
    for (Group g : {Group{"MusicSlider", musicSlider_, staticinfo::MusicVolume, &host::Audio::setMusicVolume},
                    Group{"EffectsSlider", effectsSlider_, staticinfo::EffectsVolume, &host::Audio::setEffectsVolume}}) {
        host::Object* o = onSettings ? findWithTag(g.tag) : nullptr;
        host::Slider* slider = o ? o->get<host::Slider>() : nullptr;
        // A slider met for the first time starts where the stored volume is; after that
        // the stored volume follows it.
        if (slider && slider != g.held.get()) slider->setValue(g.stored);
        // Updated only after the comparison above. Leaving the settings screen empties it, so the
        // slider counts as new on the next visit and is set from the stored volume again.
        g.held.reset(slider);
        if (!slider) continue;
        g.stored = slider->value();
        if (auto* a = app().service<host::Audio>()) (a->*g.apply)(g.stored);
    }
}

}  // namespace audio
