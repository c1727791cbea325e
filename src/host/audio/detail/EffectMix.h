#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace host {

// Keeps a sum of sounds inside full scale without clipping it: below `knee` a sample
// passes untouched (the music alone, a single effect), above it the level is bent
// smoothly towards `ceiling`, which it never reaches. The gain follows the loudest recent
// sample at once and recovers over `release` seconds, so a burst of effects turns the
// whole mix down for a moment rather than squaring off its peaks. Both channels share
// one gain, or a loud sound on one side would pull the stereo picture over.
class SoftLimiter {
public:
    static constexpr float kKnee = 0.6f;
    static constexpr float kCeiling = 0.97f;
    static constexpr float kRelease = 0.12f;

    explicit SoftLimiter(int sampleRate);
    // One stereo frame, in place.
    void process(float& left, float& right);
    // The output level for a held input level: the limiter's curve.
    static float curve(float level);
    void reset() { envelope_ = 0; }

private:
    float releasePerSample_;
    float envelope_ = 0;
};

// The effect channels, mixed by the game rather than by SDL_mixer. SDL_mixer clamps at
// every channel it adds, so no limiter after it could take back what a busy fight has
// already clipped; here the channels and whatever is already in the buffer (the music
// stream) are summed at full precision and only the sum goes through the limiter.
//
// Sounds are 16-bit stereo frames at the output rate, held by the caller for as long as
// they may play. Safe to call from the game and from the sound thread at once.
class EffectMix {
public:
    static constexpr int kRate = 44100;

    explicit EffectMix(int channels);

    int channels() const { return static_cast<int>(voices_.size()); }
    void play(int channel, const std::int16_t* frames, std::size_t frameCount, float volume, bool loop);
    void stop(int channel);
    void stopAll();
    void setVolume(int channel, float volume);
    float volume(int channel) const;
    bool playing(int channel) const;
    // Holds every channel where it is.
    void setPaused(bool paused);

    // Adds the playing effects to the `frameCount` stereo frames in `stream` (which may
    // already hold the music) and limits the sum.
    void mixInto(std::int16_t* stream, std::size_t frameCount);

private:
    struct Voice {
        const std::int16_t* frames = nullptr;
        std::size_t count = 0;
        std::size_t position = 0;
        float volume = 1;
        bool loop = false;
    };

    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
    std::vector<float> sum_;
    SoftLimiter limiter_{kRate};
    bool paused_ = false;
};

}  // namespace host
