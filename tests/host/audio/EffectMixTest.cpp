#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/audio/detail/EffectMix.h"

using host::EffectMix;
using host::SoftLimiter;

namespace {

// A sound of `frames` stereo frames, every sample at `value`.
std::vector<std::int16_t> flat(std::size_t frames, std::int16_t value) { return std::vector<std::int16_t>(frames * 2, value); }

// `frames` stereo frames of music at `value` for the effects to go over.
std::vector<std::int16_t> music(std::size_t frames, std::int16_t value = 0) { return flat(frames, value); }

int loudest(const std::vector<std::int16_t>& s) {
    int m = 0;
    for (std::int16_t v : s) m = std::max(m, std::abs(static_cast<int>(v)));
    return m;
}

}  // namespace

// The curve leaves quiet sums alone, bends loud ones smoothly (never past the ceiling)
// and keeps their order: a louder input never comes out quieter.
TEST(SoftLimiter, PassesQuietLevelsAndBendsLoudOnesBelowTheCeiling) {
    for (float level : {0.0f, 0.2f, 0.48f, SoftLimiter::kKnee}) EXPECT_FLOAT_EQ(SoftLimiter::curve(level), level);
    float previous = SoftLimiter::curve(SoftLimiter::kKnee);
    for (float level : {0.65f, 0.8f, 1.0f, 1.5f, 3.0f, 32.0f, 1000.0f}) {
        float out = SoftLimiter::curve(level);
        EXPECT_GE(out, previous) << level;
        EXPECT_LT(out, level) << level;
        EXPECT_LE(out, SoftLimiter::kCeiling) << level;
        previous = out;
    }
    // No kink where the bend starts: just above the knee it still follows the input.
    EXPECT_NEAR(SoftLimiter::curve(SoftLimiter::kKnee + 0.01f), SoftLimiter::kKnee + 0.01f, 0.001f);
}

// A burst turns the whole mix down at once and lets it back up over the release time,
// both channels by the same gain.
TEST(SoftLimiter, ABurstTurnsBothSidesDownAtOnceAndTheyRecoverAfterIt) {
    SoftLimiter limiter(EffectMix::kRate);
    float l = 0.5f, r = 0.25f;
    limiter.process(l, r);
    EXPECT_FLOAT_EQ(l, 0.5f);
    EXPECT_FLOAT_EQ(r, 0.25f);

    l = 4.0f, r = 1.0f;
    limiter.process(l, r);
    EXPECT_LE(l, SoftLimiter::kCeiling);
    EXPECT_FLOAT_EQ(r / l, 0.25f);

    // Just after the burst a quiet sound is still held down; a second later it is back.
    l = r = 0.5f;
    limiter.process(l, r);
    EXPECT_LT(l, 0.3f);
    for (int i = 0; i < EffectMix::kRate; ++i) {
        l = r = 0.5f;
        limiter.process(l, r);
    }
    EXPECT_NEAR(l, 0.5f, 0.001f);
}

// Effects add onto the music at their volumes; a one-shot ends where its sound does and
// frees its channel, a loop goes round; pausing holds every effect where it is.
TEST(EffectMix, AddsEffectsOverTheMusicEndsOneShotsLoopsLoopsAndHoldsWhenPaused) {
    EffectMix mix(4);
    auto shot = flat(3, 8000);
    std::vector<std::int16_t> ramp = {1000, 1000, 2000, 2000, 3000, 3000};
    mix.play(0, shot.data(), 3, 1.0f, false);
    mix.play(2, ramp.data(), 3, 0.5f, true);

    auto out = music(7, 4000);
    mix.mixInto(out.data(), 7);
    std::vector<int> left;
    for (std::size_t i = 0; i < 7; ++i) {
        left.push_back(out[i * 2]);
        EXPECT_EQ(out[i * 2], out[i * 2 + 1]) << "frame " << i;
    }
    EXPECT_EQ(left, (std::vector<int>{12500, 13000, 13500, 4500, 5000, 5500, 4500}));
    EXPECT_FALSE(mix.playing(0));
    EXPECT_TRUE(mix.playing(2));

    mix.setPaused(true);
    out = music(2, 100);
    mix.mixInto(out.data(), 2);
    EXPECT_EQ(out, music(2, 100));
    mix.setPaused(false);
    out = music(1);
    mix.mixInto(out.data(), 1);
    EXPECT_EQ(out[0], 1000) << "the loop goes on from the frame it was held at";

    mix.setVolume(2, 0);
    out = music(1);
    mix.mixInto(out.data(), 1);
    EXPECT_EQ(out[0], 0);
    mix.stop(2);
    EXPECT_FALSE(mix.playing(2));
}

// However many effects land together on loud music, no sample reaches full scale, and
// the mix is as loud as the limiter lets it be, not silenced.
TEST(EffectMix, EveryChannelAtFullScaleOverLoudMusicNeverClips) {
    struct Case {
        int voices;
        std::int16_t level;
    };
    for (Case c : {Case{1, 32767}, Case{2, 24000}, Case{32, 32767}, Case{32, -32768}}) {
        EffectMix mix(32);
        auto sound = flat(2000, c.level);
        for (int v = 0; v < c.voices; ++v) mix.play(v, sound.data(), 2000, 1.0f, false);
        auto out = music(2000, static_cast<std::int16_t>(c.level / 2));
        mix.mixInto(out.data(), 2000);
        EXPECT_LE(loudest(out), std::lround(32768 * SoftLimiter::kCeiling)) << c.voices << " voices at " << c.level;
        EXPECT_GT(loudest(out), 32767 * SoftLimiter::kKnee) << c.voices << " voices at " << c.level;
    }
}
