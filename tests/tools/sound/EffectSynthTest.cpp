#include <gtest/gtest.h>

#include <cmath>

#include "EffectSynth.h"
#include "SoundStats.h"
#include "host/audio/SoundFileInfo.h"
#include "support/AudioTestSupport.h"

namespace {

// Crossings of zero per second over a stretch of the sound: goes up as the pitch rises.
double crossingRate(const std::vector<float>& s, double from, double to, int rate) {
    auto a = static_cast<std::size_t>(from * static_cast<double>(s.size()));
    auto b = static_cast<std::size_t>(to * static_cast<double>(s.size()));
    int n = 0;
    for (std::size_t i = a + 1; i < b; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n * rate / static_cast<double>(b - a);
}

struct GameEffect {
    const char* name;
    double minSeconds, maxSeconds;
};
void PrintTo(const GameEffect& e, std::ostream* os) { *os << e.name; }

class GameEffects : public testing::TestWithParam<GameEffect> {};

}  // namespace

// Listening by numbers: each effect of the game is as long as its kind should be, loud
// but not clipped, centred, and starts and ends at silence so it does not click. The file
// the build made from it says the same length.
TEST_P(GameEffects, RenderToAFinishedSound) {
    const GameEffect& e = GetParam();
    std::string file = std::string(POCKET_TEST_ASSETS) + "/sounds/" + e.name + ".sfx";
    sound::Effect effect;
    std::string err;
    ASSERT_TRUE(sound::parseEffect(testing_support::readWholeText(file), file, effect, err)) << err;
    auto samples = sound::renderEffect(effect);
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(std::llround(effect.length() * effect.sampleRate)));

    sound::SoundStats st = sound::measure(samples, effect.sampleRate);
    EXPECT_GE(st.seconds, e.minSeconds) << st.describe();
    EXPECT_LE(st.seconds, e.maxSeconds) << st.describe();
    EXPECT_GE(st.peak, 0.5) << st.describe();
    EXPECT_LE(st.peak, 0.95) << st.describe();
    EXPECT_EQ(st.clipped, 0) << st.describe();
    EXPECT_GT(st.rms, 0.05) << st.describe();
    EXPECT_LT(std::abs(st.dc), 0.05) << st.describe();
    EXPECT_LT(st.startLevel, 0.01) << st.describe();
    EXPECT_LT(st.endLevel, 0.01) << st.describe();

    std::string built = testing_support::readWholeText(std::string(POCKET_GENERATED_ASSETS) + "/sounds/" + e.name + ".wav");
    host::SoundFileInfo info;
    ASSERT_TRUE(host::inspectSoundFile(built, info, err)) << e.name << ".wav: " << err;
    EXPECT_EQ(info.frames, static_cast<std::int64_t>(samples.size()));
    EXPECT_EQ(info.sampleRate, effect.sampleRate);
}

INSTANTIATE_TEST_SUITE_P(Assets, GameEffects,
                         testing::Values(GameEffect{"click", 0.02, 0.1}, GameEffect{"tap", 0.02, 0.1},
                                         GameEffect{"jump", 0.1, 0.4}, GameEffect{"shot", 0.08, 0.3},
                                         GameEffect{"coin", 0.2, 0.6}, GameEffect{"hit", 0.1, 0.4},
                                         GameEffect{"chest", 0.5, 1.5}, GameEffect{"death", 0.7, 2.0}),
                         [](const testing::TestParamInfo<GameEffect>& p) { return std::string(p.param.name); });

TEST(EffectSynth, PitchMovesTheWayTheEffectSays) {
    for (auto [name, rises] : {std::pair{"jump", true}, std::pair{"death", false}}) {
        std::string file = std::string(POCKET_TEST_ASSETS) + "/sounds/" + name + ".sfx";
        sound::Effect effect;
        std::string err;
        ASSERT_TRUE(sound::parseEffect(testing_support::readWholeText(file), file, effect, err)) << err;
        auto s = sound::renderEffect(effect);
        double early = crossingRate(s, 0.05, 0.25, effect.sampleRate), late = crossingRate(s, 0.5, 0.7, effect.sampleRate);
        if (rises)
            EXPECT_GT(late, early * 1.5) << name;
        else
            EXPECT_LT(late, early / 1.5) << name;
    }
}

// The length is the latest voice's delay, attack, decay, hold and release.
TEST(EffectSynth, LastsUntilTheLastVoiceHasFaded) {
    sound::Effect effect;
    std::string err;
    ASSERT_TRUE(sound::parseEffect(R"(sample_rate = 8000
[voice]
attack = 0.01
decay = 0.02
hold = 0.1
release = 0.07
[voice late]
delay = 0.05
wave = noise
attack = 0.01
decay = 0.02
hold = 0.1
release = 0.07
)",
                                   "test.sfx", effect, err))
        << err;
    EXPECT_DOUBLE_EQ(effect.length(), 0.25);
    auto s = sound::renderEffect(effect);
    EXPECT_EQ(s.size(), 2000u);
    // Nothing before the first voice has begun, nothing at all after the last has ended.
    EXPECT_EQ(s.front(), 0.0f);
    EXPECT_NEAR(s.back(), 0.0f, 1e-3);
}

struct BadEffect {
    const char* what;
    const char* text;
    const char* message;
};
void PrintTo(const BadEffect& b, std::ostream* os) { *os << b.what; }

class BadEffects : public testing::TestWithParam<BadEffect> {};

TEST_P(BadEffects, SayWhereAndWhy) {
    sound::Effect effect;
    std::string err;
    EXPECT_FALSE(sound::parseEffect(GetParam().text, "boom.sfx", effect, err));
    EXPECT_NE(err.find(GetParam().message), std::string::npos) << err;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadEffects,
    testing::Values(BadEffect{"unknown key", "[voice]\npich = 400\n", "boom.sfx:2: unknown key \"pich\""},
                    BadEffect{"not a number", "[voice]\n\npitch = high\n", "boom.sfx:3: pitch: expected a number"},
                    BadEffect{"out of range", "[voice]\nsustain = 2\n", "boom.sfx:2: sustain: 2 is outside"},
                    BadEffect{"unknown wave", "[voice]\nwave = organ\n", "boom.sfx:2: wave: expected square"},
                    BadEffect{"no voice", "peak = 0.5\n", "boom.sfx: no [voice] section"},
                    BadEffect{"unknown section", "[voise]\n", "boom.sfx:1: unknown section [voise]"},
                    BadEffect{"no equals", "[voice]\npitch 400\n", "boom.sfx:2: expected \"key = value\""},
                    BadEffect{"open header", "[voice\n", "boom.sfx:1: a section header needs"},
                    BadEffect{"music key", "[voice]\ngate = 0.5\n", "boom.sfx:2: gate is for music voices"},
                    BadEffect{"too long", "[voice]\nhold = 9\nrelease = 5\n", "more than 10 s"}));
