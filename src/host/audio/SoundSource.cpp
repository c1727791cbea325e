/*
 * Records each start as a time, a length and a loop flag, and works out from these whether the
 * sound still plays. The audio service, when there is one, is told of starts, stops and volume
 * changes, but the answer does not depend on it.
 */
#include "host/audio/SoundSource.h"

#include "host/audio/Audio.h"
#include "host/core/App.h"
#include "host/core/Object.h"

namespace host {

Audio* SoundSource::audio() const { return app().service<Audio>(); }

void SoundSource::play() {
    if (!clip_ || !running()) return;
    playing_ = true;
    playingLoop_ = loop_;
    startedAt_ = app().time().realNow();
    playLength_ = clip_.duration();
    if (Audio* a = audio()) a->started(*this);
}

void SoundSource::stop() {
    // The flag can still be set after a clip has run out by the clock, and the service is then
    // told as well.
    if (!playing_) return;
    halt();
    if (Audio* a = audio()) a->stopped(*this);
}

void SoundSource::halt() {
    playing_ = false;
    playingLoop_ = false;
    deviceStartPending_ = false;
}

bool SoundSource::isPlaying() const {
    if (!playing_) return false;
    if (playingLoop_) return true;
    return app().time().realNow() - startedAt_ < playLength_;
}

double SoundSource::playTime() const { return isPlaying() ? app().time().realNow() - startedAt_ : 0.0; }

void SoundSource::setClip(const SoundClip& clip) {
    if (clip == clip_) return;
    // Stops first, so the service is called while the source still holds the old clip.
    stop();
    clip_ = clip;
}

void SoundSource::setVolume(float volume) {
    // NaN fails the first comparison and becomes 0.
    volume_ = volume >= 0 ? (volume <= 1 ? volume : 1.0f) : 0.0f;
    if (playing_)
        if (Audio* a = audio()) a->volumeChanged(*this);
}

void SoundSource::setMusic(bool music) {
    if (music == music_) return;
    stop();
    music_ = music;
}

void SoundSource::onAdded() {
    if (playOnCreation_ && running()) play();
}

void SoundSource::onRemoved() { stop(); }

void SoundSource::onRunningChanged(bool running) {
    if (!running)
        stop();
    else if (playOnCreation_)
        play();
}

}  // namespace host
