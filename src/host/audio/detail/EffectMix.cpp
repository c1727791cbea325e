/*
 * Mixes the effect voices over 16-bit stereo that is already in a buffer and limits the sum. Calls
 * such as play() and stop() only change a voice's state; mixInto() reads the samples and moves the
 * positions on. One mutex covers both sides. The limiter's envelope carries over from one buffer
 * to the next, so buffers must be mixed in playing order.
 */
#include "host/audio/detail/EffectMix.h"

#include <algorithm>
#include <cmath>

namespace host {

// The factor that lets the envelope fall to 1/e, about 37%, in kRelease seconds: at 44100 Hz that
// is 5292 frames and a factor of about 0.99981.
SoftLimiter::SoftLimiter(int sampleRate)
    : releasePerSample_(static_cast<float>(std::exp(-1.0 / (kRelease * std::max(1, sampleRate))))) {}

float SoftLimiter::curve(float level) {
    if (level <= kKnee) return level;
    // Slope 1 where it leaves the straight line, so the bend itself is not heard as a step.
    const float room = kCeiling - kKnee;
    // tanh stays at or below 1, which holds the result to the ceiling: a level of 1.0 comes out at
    // about 0.89.
    return kKnee + room * std::tanh((level - kKnee) / room);
}

void SoftLimiter::process(float& left, float& right) {
    float level = std::max(std::abs(left), std::abs(right));
    envelope_ = std::max(level, envelope_ * releasePerSample_);
    if (envelope_ <= kKnee) return;
    // The envelope is never below the sample, so the sample never comes out above the
    // curve's ceiling.
    float gain = curve(envelope_) / envelope_;
    left *= gain;
    right *= gain;
}

EffectMix::EffectMix(int channels) : voices_(static_cast<std::size_t>(std::max(1, channels))) {}

void EffectMix::play(int channel, const std::int16_t* frames, std::size_t frameCount, float volume, bool loop) {
    std::lock_guard lock(mutex_);
    if (channel < 0 || channel >= channels()) return;
    // Replaces whatever the channel was playing, from the first frame. A count of 0 marks an idle
    // voice, so null frames leave the channel silent.
    voices_[static_cast<std::size_t>(channel)] = Voice{frames, frames ? frameCount : 0, 0, volume, loop};
}

void EffectMix::stop(int channel) {
    std::lock_guard lock(mutex_);
    if (channel >= 0 && channel < channels()) voices_[static_cast<std::size_t>(channel)] = Voice{};
}

void EffectMix::stopAll() {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) v = Voice{};
}

void EffectMix::setVolume(int channel, float volume) {
    std::lock_guard lock(mutex_);
    if (channel >= 0 && channel < channels()) voices_[static_cast<std::size_t>(channel)].volume = volume;
}

float EffectMix::volume(int channel) const {
    std::lock_guard lock(mutex_);
    return channel >= 0 && channel < channels() ? voices_[static_cast<std::size_t>(channel)].volume : 0.0f;
}

bool EffectMix::playing(int channel) const {
    std::lock_guard lock(mutex_);
    return channel >= 0 && channel < channels() && voices_[static_cast<std::size_t>(channel)].count > 0;
}

void EffectMix::setPaused(bool paused) {
    std::lock_guard lock(mutex_);
    paused_ = paused;
}

void EffectMix::mixInto(std::int16_t* stream, std::size_t frameCount) {
    constexpr float kScale = 1.0f / 32768.0f;
    std::lock_guard lock(mutex_);
    sum_.resize(frameCount * 2);
    for (std::size_t i = 0; i < frameCount * 2; ++i) sum_[i] = stream[i] * kScale;
    if (!paused_) {
        for (Voice& v : voices_) {
            std::size_t i = 0;
            const float gain = v.volume * kScale;
            while (i < frameCount && v.count > 0) {
                // Copies up to the end of the buffer or of the clip, whichever is nearer, so a
                // loop can wrap within one buffer: 300 looping frames fill 1024 as 300, 300, 300
                // and 124, and the next buffer goes on from frame 124.
                std::size_t n = std::min(frameCount - i, v.count - v.position);
                const std::int16_t* src = v.frames + v.position * 2;
                float* dst = sum_.data() + i * 2;
                for (std::size_t k = 0; k < n * 2; ++k) dst[k] += src[k] * gain;
                i += n;
                v.position += n;
                if (v.position >= v.count) {
                    if (v.loop)
                        v.position = 0;
                    else
                        v = Voice{};
                }
            }
        }
    }
    // This runs while paused too, so the music is still limited and the envelope keeps recovering.
    for (std::size_t i = 0; i < frameCount; ++i) {
        float& l = sum_[i * 2];
        float& r = sum_[i * 2 + 1];
        limiter_.process(l, r);
        stream[i * 2] = static_cast<std::int16_t>(std::clamp(std::lround(l * 32768.0f), -32768L, 32767L));
        stream[i * 2 + 1] = static_cast<std::int16_t>(std::clamp(std::lround(r * 32768.0f), -32768L, 32767L));
    }
}

}  // namespace host
