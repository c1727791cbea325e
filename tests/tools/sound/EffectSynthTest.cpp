#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>

#include "EffectSynth.h"
#include "Sequencer.h"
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

// The player's own sounds and the menus' stand out; the enemies' and the level's sit low,
// because many of them sound at once over the music.
enum class Mix { Lead, Enemy, World };

struct GameEffect {
    const char* name;
    double minSeconds, maxSeconds;
    Mix mix;
};
void PrintTo(const GameEffect& e, std::ostream* os) { *os << e.name; }

struct PeakRange {
    double lo, hi;
};
PeakRange peakRange(Mix m) { return m == Mix::Lead ? PeakRange{0.5, 0.95} : PeakRange{0.1, 0.25}; }

const GameEffect kGameEffects[] = {
    {"click", 0.02, 0.1, Mix::Lead},        {"tap", 0.02, 0.1, Mix::Lead},
    {"jump", 0.1, 0.4, Mix::Lead},          {"shot", 0.08, 0.3, Mix::Lead},
    {"coin", 0.2, 0.6, Mix::Lead},          {"hit", 0.1, 0.4, Mix::Lead},
    {"chest", 0.5, 1.5, Mix::Lead},         {"death", 0.7, 2.0, Mix::Lead},
    {"enemy_hit", 0.05, 0.2, Mix::Enemy},   {"enemy_death", 0.2, 0.6, Mix::Enemy},
    {"enemy_shot", 0.04, 0.15, Mix::Enemy}, {"laser", 0.1, 0.3, Mix::Enemy},
    {"skull", 0.15, 0.4, Mix::Enemy},       {"lunge", 0.1, 0.3, Mix::Enemy},
    {"notice", 0.05, 0.2, Mix::Enemy},      {"boost", 0.2, 0.5, Mix::World},
    {"powerup", 0.3, 0.8, Mix::World},      {"gate", 0.4, 1.0, Mix::World},
    {"mover", 0.15, 0.5, Mix::World},
    {"finish", 0.8, 2.0, Mix::Lead},
    {"chest_knock", 0.1, 0.4, Mix::Lead},   {"chest_open", 0.6, 1.6, Mix::Lead},
    {"boss_hit", 0.05, 0.2, Mix::Enemy},
    {"boss_fire", 0.15, 0.4, Mix::Enemy},
    {"boss_strike", 0.15, 0.4, Mix::Enemy},
    {"boss_seal", 0.4, 0.9, Mix::World},
    {"boss_wave", 0.6, 1.2, Mix::World},
    {"boss_door", 0.4, 1.0, Mix::World},
    {"boss_death", 1.0, 2.0, Mix::World},
    {"boss_dawn", 0.8, 1.6, Mix::World},
    {"slide", 0.2, 0.5, Mix::Lead},         {"land", 0.04, 0.15, Mix::Lead},
    {"switch", 0.06, 0.2, Mix::Lead},
};

std::vector<float> renderAsset(const std::string& name, int& rate) {
    std::string file = std::string(POCKET_TEST_ASSETS) + "/sounds/" + name + ".sfx";
    sound::Effect effect;
    std::string err;
    EXPECT_TRUE(sound::parseEffect(testing_support::readWholeText(file), file, effect, err)) << err;
    rate = effect.sampleRate;
    return sound::renderEffect(effect);
}

class GameEffects : public testing::TestWithParam<GameEffect> {};

}  // namespace

// Listening by numbers: each effect of the game is as long as its kind should be, as loud
// as its place in the mix and not clipped, heard by its body rather than by one spike that
// only uses up headroom, centred, and starts and ends at silence so it does not click. The
// file the build made from it says the same length.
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
    EXPECT_GE(st.peak, peakRange(e.mix).lo) << st.describe();
    EXPECT_LE(st.peak, peakRange(e.mix).hi) << st.describe();
    EXPECT_EQ(st.clipped, 0) << st.describe();
    EXPECT_GT(st.rms, st.peak / 7) << st.describe();
    EXPECT_LT(std::abs(st.dc), 0.05) << st.describe();
    EXPECT_LT(st.startLevel, 0.01) << st.describe();
    EXPECT_LT(st.endLevel, 0.01) << st.describe();

    std::string built = testing_support::readWholeText(std::string(POCKET_GENERATED_ASSETS) + "/sounds/" + e.name + ".wav");
    host::SoundFileInfo info;
    ASSERT_TRUE(host::inspectSoundFile(built, info, err)) << e.name << ".wav: " << err;
    EXPECT_EQ(info.frames, static_cast<std::int64_t>(samples.size()));
    EXPECT_EQ(info.sampleRate, effect.sampleRate);
}

INSTANTIATE_TEST_SUITE_P(Assets, GameEffects, testing::ValuesIn(kGameEffects),
                         [](const testing::TestParamInfo<GameEffect>& p) { return std::string(p.param.name); });

// A new effect file is checked like the others, not shipped unheard.
TEST(EffectSynth, EveryShippedEffectIsListedForChecking) {
    for (const auto& entry : std::filesystem::directory_iterator(std::string(POCKET_TEST_ASSETS) + "/sounds")) {
        if (entry.path().extension() != ".sfx") continue;
        std::string name = entry.path().stem().string();
        EXPECT_TRUE(std::any_of(std::begin(kGameEffects), std::end(kGameEffects),
                                [&](const GameEffect& e) { return name == e.name; }))
            << name << ".sfx is not in kGameEffects";
    }
}

TEST(EffectSynth, PitchMovesTheWayTheEffectSays) {
    for (auto [name, rises] : {std::pair{"jump", true}, std::pair{"death", false}, std::pair{"boost", true},
                               std::pair{"gate", true}, std::pair{"enemy_shot", false},
                               std::pair{"enemy_hit", false}}) {
        int rate = 0;
        auto s = renderAsset(name, rate);
        double early = crossingRate(s, 0.05, 0.25, rate), late = crossingRate(s, 0.5, 0.7, rate);
        if (rises)
            EXPECT_GT(late, early * 1.5) << name;
        else
            EXPECT_LT(late, early / 1.5) << name;
    }
}

// The enemies and the level make many sounds at once. Any three enemy sounds started on one
// frame, or two of them with one of the level's, or one enemy sound three frames running,
// stay below full scale even over the loudest moment of the level music as the level scenes
// play it (volume 0.6): the crowd's peak and the music's together stay under 0.98, whichever
// beat of the loop they meet on.
TEST(EffectSynth, ThreeAtOnceOverTheLevelMusicDoNotClip) {
    constexpr double kLevelMusicVolume = 0.6;
    std::string pattern = std::string(POCKET_TEST_ASSETS) + "/music/level.pattern";
    sound::Song song;
    std::string err;
    ASSERT_TRUE(sound::parseSong(testing_support::readWholeText(pattern), pattern, song, err)) << err;
    double music = song.peak * kLevelMusicVolume;  // the sequencer scales the loop to exactly its peak

    std::map<std::string, std::vector<float>> heard;
    std::vector<std::string> enemy, world;
    int rate = 0;
    for (const GameEffect& e : kGameEffects) {
        if (e.mix == Mix::Lead) continue;
        heard[e.name] = renderAsset(e.name, rate);
        (e.mix == Mix::Enemy ? enemy : world).push_back(e.name);
    }
    auto frames = [&](std::size_t n) { return n * static_cast<std::size_t>(rate) / 60; };
    auto together = [&](const std::vector<std::pair<std::string, std::size_t>>& crowd) {
        std::vector<float> mix;
        std::string what;
        for (const auto& [name, at] : crowd) {
            const auto& s = heard[name];
            mix.resize(std::max(mix.size(), at + s.size()));
            for (std::size_t i = 0; i < s.size(); ++i) mix[at + i] += s[i];
            what += name + (at ? " (frame " + std::to_string(at * 60 / static_cast<std::size_t>(rate)) + ") " : " ");
        }
        EXPECT_LT(sound::measure(mix, rate).peak + music, 0.98) << what << "over the level music";
    };
    for (std::size_t a = 0; a < enemy.size(); ++a) {
        together({{enemy[a], 0}, {enemy[a], frames(1)}, {enemy[a], frames(2)}});
        for (std::size_t b = a + 1; b < enemy.size(); ++b) {
            for (const auto& w : world) together({{w, 0}, {enemy[a], 0}, {enemy[b], 0}});
            for (std::size_t c = b + 1; c < enemy.size(); ++c) together({{enemy[a], 0}, {enemy[b], 0}, {enemy[c], 0}});
        }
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
