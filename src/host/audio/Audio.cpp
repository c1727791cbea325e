/*
 * Matches playing sources with a fixed number of effect channels and one music slot. started books
 * the slot at once but only queues the device start, which startPendingSounds carries out from
 * frameBegin or draw; stopped gives the slot back. A slot's reference can outlast its sound, so a
 * channel counts as taken only while its source still names that channel and is playing. device_
 * may be null, and the bookkeeping then goes on without it.
 */
#include "host/audio/Audio.h"

#include <algorithm>
#include <cmath>

#include "host/audio/detail/MixerDevice.h"
#include "host/audio/SoundSource.h"
#include "host/core/App.h"

namespace host {

Audio::Audio(App& app, Options options) : app_(app), options_(options), library_(app.assets()) {
    // At least one channel must exist, because claimChannel has to find one to hand out or take
    // over.
    options_.channels = std::max(1, options_.channels);
    std::string captureFile = app.settings().text(kCaptureSetting);
    if (!captureFile.empty()) {
        std::string error;
        device_ = MixerDevice::openCapture(options_.channels, error);
        if (device_) capture_ = std::make_unique<std::ofstream>(captureFile, std::ios::binary);
        std::string line = "sound: ";
        // The capture is kept only if both the mixer and the file opened. Otherwise both are
        // dropped and the run is silent; it does not turn to the sound device instead.
        if (capture_ && *capture_) {
            line.append("the mix goes into ").append(captureFile).append(" (raw 16-bit stereo, 44.1 kHz)");
            app_.log().info(line);
        } else {
            line.append("cannot capture the mix into ").append(captureFile);
            if (!error.empty()) line.append(": ").append(error);
            app_.log().error(line);
            capture_.reset();
            device_.reset();
        }
    } else if (options_.openDevice) {
        std::string error;
        device_ = MixerDevice::open(options_.channels, error);
        if (device_) {
            app_.log().info("sound on: " + std::to_string(options_.channels) + " effect channels and a music stream");
        } else {
            app_.log().warning("sound is off: " + error);
        }
    }
    // Sized with or without a device, so channels are handed out the same way in a silent run.
    channels_.resize(static_cast<std::size_t>(options_.channels));
}

// Defined here because deleting the MixerDevice needs its full type, which the header only
// declares.
Audio::~Audio() = default;

void Audio::draw() {
    // Comes before the capture so that sounds started during this frame are already in the samples
    // written for it.
    startPendingSounds();
    if (capture_) captureUpTo(app_.time().realNow());
}

void Audio::captureUpTo(double seconds) {
    // Whole frames of the output rate up to the clock, counted from the start, so that
    // frame times which are not a whole number of samples do not drift.
    auto target = static_cast<std::uint64_t>(std::max(0.0, std::floor(seconds * EffectMix::kRate)));
    if (target <= captured_) return;
    auto frames = static_cast<std::size_t>(target - captured_);
    // Two samples, left and right, for each stereo frame.
    captureBuffer_.resize(frames * 2);
    device_->render(captureBuffer_.data(), frames);
    capture_->write(reinterpret_cast<const char*>(captureBuffer_.data()),
                    static_cast<std::streamsize>(captureBuffer_.size() * sizeof(std::int16_t)));
    captured_ = target;
}

namespace {
// Not a number fails the first comparison and becomes 0; 1.5 becomes 1 and -0.2 becomes 0.
float clampVolume(float volume) { return volume >= 0 ? (volume <= 1 ? volume : 1.0f) : 0.0f; }
}  // namespace

void Audio::setMasterVolume(float volume) {
    volume = clampVolume(volume);
    // Compared after clamping, so going from 1 to 1.5 changes nothing and leaves the device alone.
    if (volume == master_) return;
    master_ = volume;
    applyVolumes();
}

void Audio::setMusicVolume(float volume) {
    volume = clampVolume(volume);
    if (volume == musicVolume_) return;
    musicVolume_ = volume;
    applyVolumes();
}

void Audio::setEffectsVolume(float volume) {
    volume = clampVolume(volume);
    if (volume == effectsVolume_) return;
    effectsVolume_ = volume;
    applyVolumes();
}

void Audio::applyVolumes() {
    if (!device_) return;
    // The ownership test keeps a finished source, still referenced by its slot, from setting the
    // volume of a channel it no longer uses.
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (SoundSource* s = channels_[c].get(); s && ownsChannel(*s, static_cast<int>(c)))
            device_->setEffectVolume(static_cast<int>(c), outputVolume(*s));
    if (SoundSource* m = musicSource()) device_->setMusicVolume(outputVolume(*m));
}

int Audio::channelsInUse() const {
    int n = 0;
    for (std::size_t c = 0; c < channels_.size(); ++c)
        if (const SoundSource* s = channels_[c].get(); s && ownsChannel(*s, static_cast<int>(c))) ++n;
    return n;
}

// music_ may still refer to a track that has run out or is no longer marked as music, so both are
// checked here.
SoundSource* Audio::musicSource() const {
    SoundSource* m = music_.get();
    return m && m->music() && m->isPlaying() ? m : nullptr;
}

float Audio::outputVolume(const SoundSource& source) const {
    // A source at 0.5 in a group at 0.8 under a master of 0.5 sounds at 0.2.
    return source.volume() * (source.music() ? musicVolume_ : effectsVolume_) * master_;
}

float Audio::deviceMusicVolume() const { return device_ ? device_->musicVolume() : -1.0f; }

bool Audio::ownsChannel(const SoundSource& source, int channel) const {
    return source.channel_ == channel && source.isPlaying();
}

// Returns a channel for the source, in this order: the one it already holds, the first free one,
// or one taken from another source. The caller records the new booking.
int Audio::claimChannel(SoundSource& source) {
    if (source.channel_ >= 0 && channels_[static_cast<std::size_t>(source.channel_)].get() == &source)
        return source.channel_;
    // Among busy channels the earliest startedAt_ wins, kept apart for one-shots and loops. With
    // one-shots started at 3.0 and 1.5 and a loop at 0.2, the one-shot from 1.5 gives way although
    // the loop is older.
    int oldest = -1, oldestLooping = -1;
    for (std::size_t i = 0; i < channels_.size(); ++i) {
        SoundSource* owner = channels_[i].get();
        int c = static_cast<int>(i);
        if (!owner || !ownsChannel(*owner, c)) {
            // The former owner's sound is over; its channel number is cleared so that it does not
            // go on claiming a channel that now passes to another source.
            if (owner && owner->channel_ == c) owner->channel_ = -1;
            return c;
        }
        int& best = owner->playingLoop_ ? oldestLooping : oldest;
        if (best < 0 || owner->startedAt_ < channels_[static_cast<std::size_t>(best)]->startedAt_) best = c;
    }
    // All busy: a one-shot that has sounded longest matters least; a loop only goes when
    // every channel loops.
    int c = oldest >= 0 ? oldest : oldestLooping;
    SoundSource* victim = channels_[static_cast<std::size_t>(c)].get();
    victim->halt();
    // The victim must forget the channel, or a later stop or volume change on it would act on the
    // new owner's sound.
    victim->channel_ = -1;
    if (device_) device_->stopEffect(c);
    return c;
}

void Audio::started(SoundSource& source) {
    if (source.music()) {
        SoundSource* previous = music_.get();
        if (previous && previous != &source) previous->halt();
        music_.reset(&source);
    } else {
        int c = claimChannel(source);
        source.channel_ = c;
        channels_[static_cast<std::size_t>(c)].reset(&source);
    }
    // The flag allows one queue entry per source. If a source is stopped and played again before
    // the queue is worked off, its existing entry serves the new start.
    if (device_ && !source.deviceStartPending_) {
        source.deviceStartPending_ = true;
        pending_.emplace_back(&source);
    }
}

void Audio::stopped(SoundSource& source) {
    if (source.music()) {
        // A track that has already been replaced must not stop the stream its successor now holds;
        // the channel test below does the same for effects.
        if (music_.get() == &source) {
            music_.reset();
            if (device_) device_->stopMusic();
        }
    } else if (source.channel_ >= 0) {
        int c = source.channel_;
        source.channel_ = -1;
        if (channels_[static_cast<std::size_t>(c)].get() == &source) {
            channels_[static_cast<std::size_t>(c)].reset();
            if (device_) device_->stopEffect(c);
        }
    }
}

void Audio::volumeChanged(SoundSource& source) {
    if (!device_ || !source.isPlaying()) return;
    if (source.music()) {
        if (music_.get() == &source) device_->setMusicVolume(outputVolume(source));
    } else if (source.channel_ >= 0) {
        device_->setEffectVolume(source.channel_, outputVolume(source));
    }
}

void Audio::startPendingSounds() {
    if (pending_.empty()) return;
    // The batch is taken out first, so a start queued while it is being worked through waits for
    // the next call.
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& ref : batch) {
        SoundSource* s = ref.get();
        if (!s || !s->deviceStartPending_) continue;
        s->deviceStartPending_ = false;
        if (!s->isPlaying()) continue;
        std::string error;
        bool ok = true;
        if (s->music()) {
            // Only the track that still holds the music slot is started, so of two begun in one
            // frame just the later one reaches the device.
            if (music_.get() == s) ok = device_->playMusic(s->clip().shared(), outputVolume(*s), s->playingLoop_, error);
        } else if (s->channel_ >= 0 && s->channel_ < device_->channels()) {
            ok = device_->playEffect(s->channel_, s->clip().shared(), outputVolume(*s), s->playingLoop_, error);
        }
        // The game carries on as if it sounded: the clock still runs the clip out.
        if (!ok) reportFailure(*s, error);
    }
}

void Audio::reportFailure(const SoundSource& source, const std::string& error) {
    // Keyed by the clip's data, so a clip that fails at each play is logged once, whichever source
    // plays it.
    if (reported_.insert(source.clip().data()).second) app_.log().error(error);
}

void Audio::appSuspended() {
    if (device_) device_->pauseAll();
}

void Audio::appResumed() {
    if (device_) device_->resumeAll();
}

}  // namespace host
