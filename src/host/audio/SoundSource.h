#pragma once
#include "host/audio/SoundClip.h"
#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace host {

class Audio;

// Plays a clip from an object (data name "SoundSource"): a jump, a shot, or the music of
// a scene. A source plays one sound at a time: play() while it plays starts it again from
// the beginning. A source marked as music plays through the one music stream, and a
// second music source that starts takes the stream over.
//
// Whether it plays is kept by the clock, not asked of the sound card, so the game sees
// the same thing with or without a sound device: isPlaying() turns false when the clip's
// length of real time has passed since play() (the app's unscaled clock: pausing the
// game's time does not stop sounds). Deactivating the object, disabling the source or
// removing it stops the sound; with PlayOnCreation it starts again when it comes back.
class SoundSource : public Component {
public:
    static void describe(Fields<SoundSource>& f) {
        f.property("Clip", &SoundSource::setClip);
        f.property("Volume", &SoundSource::setVolume);
        f.property("Loop", &SoundSource::setLoop);
        f.property("PlayOnCreation", &SoundSource::setPlayOnCreation);
        f.property("Music", &SoundSource::setMusic);
    }

    // Does nothing without a clip or while the source is not running.
    void play();
    void stop();
    bool isPlaying() const;
    // Seconds since the sound started, 0 when it does not play.
    double playTime() const;

    const SoundClip& clip() const { return clip_; }
    // A new clip stops the old one; play() starts the new one.
    void setClip(const SoundClip& clip);
    float volume() const { return volume_; }
    // 0..1 (clamped), applied at once to a sound that plays.
    void setVolume(float volume);
    bool loop() const { return loop_; }
    // Takes effect at the next play().
    void setLoop(bool loop) { loop_ = loop; }
    bool playOnCreation() const { return playOnCreation_; }
    void setPlayOnCreation(bool on) { playOnCreation_ = on; }
    bool music() const { return music_; }
    // Moving between the music stream and the effect channels stops what plays.
    void setMusic(bool music);

    void onAdded() override;
    void onRemoved() override;
    void onRunningChanged(bool running) override;

private:
    friend class Audio;
    Audio* audio() const;
    void halt();

    SoundClip clip_;
    float volume_ = 1;
    bool loop_ = false;
    bool playOnCreation_ = false;
    bool music_ = false;

    bool playing_ = false;
    bool playingLoop_ = false;
    double startedAt_ = 0;
    double playLength_ = 0;
    int channel_ = -1;
    bool deviceStartPending_ = false;
};

}  // namespace host
