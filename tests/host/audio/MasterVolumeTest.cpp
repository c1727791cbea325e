/*
 * Checks how the master, music, effects and per-source volumes combine into what a source puts
 * out. outputVolume() is expected to be the source's own volume times the volume of its group
 * times the master, at once after a change. The products hold with and without a sound device;
 * where one is open, the level it holds for the music stream is compared too, to within one mixer
 * step. The sound folder is declared before the app that reads it, so it outlives the app.
 */
#include <gtest/gtest.h>

#include <limits>

#include "support/AudioTestSupport.h"

using host::SoundSource;
using testing_support::audioOf;
using testing_support::audioOptions;
using testing_support::SoundFolder;
using testing_support::TestApp;

namespace {

struct Clamp {
    float given;
    float kept;
};
void PrintTo(const Clamp& c, std::ostream* os) { *os << c.given; }

class MasterVolumeClamp : public testing::TestWithParam<Clamp> {};

// The music and effects volumes are kept the same way as the master volume.
TEST_P(MasterVolumeClamp, KeepsItWithinZeroToOne) {
    SoundFolder folder;
    TestApp t(audioOptions(folder));
    host::Audio& audio = audioOf(t);
    audio.setMasterVolume(GetParam().given);
    audio.setMusicVolume(GetParam().given);
    audio.setEffectsVolume(GetParam().given);
    EXPECT_FLOAT_EQ(audio.masterVolume(), GetParam().kept);
    EXPECT_FLOAT_EQ(audio.musicVolume(), GetParam().kept);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), GetParam().kept);
}

// Out-of-range values go to the nearer end, so 1.7 and infinity are both kept as 1. NaN compares
// false with every number and could slip through a plain comparison, so it has a case of its own
// and must be kept as 0.
INSTANTIATE_TEST_SUITE_P(Values, MasterVolumeClamp,
                         testing::Values(Clamp{0.3f, 0.3f}, Clamp{0, 0}, Clamp{1, 1}, Clamp{-0.5f, 0},
                                         Clamp{1.7f, 1}, Clamp{std::numeric_limits<float>::infinity(), 1},
                                         Clamp{std::numeric_limits<float>::quiet_NaN(), 0}));

// The parameter asks for a device (true) or a silent run (false); the silent run is never skipped.
class MasterVolume : public testing::TestWithParam<bool> {};

// The master volume scales every source, and the music stream, which the mixer's own
// master control leaves alone, follows it too: the stored volume of 0.3 plays music at 0.3.
TEST_P(MasterVolume, ScalesEffectsAndMusicAsTheyPlayAndWhenItChanges) {
    SoundFolder folder;
    folder.putWav("beep", 1.0);
    folder.putOgg("song", 2.0);
    TestApp t(audioOptions(folder, GetParam()));
    host::Audio& audio = audioOf(t);
    if (GetParam() && !audio.deviceOpen()) GTEST_SKIP() << "no sound device (tests run with SDL_AUDIODRIVER=dummy)";
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
        {"name": "Music", "components": [{"type": "SoundSource", "Clip": "sounds/song", "Music": true, "Volume": 0.5}]},
        {"name": "Jump", "components": [{"type": "SoundSource", "Clip": "sounds/beep", "Volume": 0.8}]}]})"));
    auto* music = t.component<SoundSource>("Music");
    auto* jump = t.component<SoundSource>("Jump");

    // Set before either sound starts: 0.5 * 0.3 = 0.15 for the music and 0.8 * 0.3 = 0.24 for the
    // effect.
    audio.setMasterVolume(0.3f);
    music->play();
    jump->play();
    t.step();
    EXPECT_FLOAT_EQ(audio.outputVolume(*music), 0.15f);
    EXPECT_FLOAT_EQ(audio.outputVolume(*jump), 0.24f);

    // Changed while both sounds run and with no step in between, so the new product, 0.5 * 0.8 =
    // 0.4, has to show at once.
    audio.setMasterVolume(0.8f);
    EXPECT_FLOAT_EQ(audio.outputVolume(*music), 0.4f);
    audio.setMasterVolume(0);
    EXPECT_FLOAT_EQ(audio.outputVolume(*music), 0);
    EXPECT_FLOAT_EQ(audio.outputVolume(*jump), 0);
    // A muted game still counts its sounds down.
    EXPECT_TRUE(music->isPlaying());

    audio.setMasterVolume(1);
    music->setVolume(0.25f);
    EXPECT_FLOAT_EQ(audio.outputVolume(*music), 0.25f);
    if (audio.deviceOpen()) {
        // The mixer holds 0..128 steps.
        audio.setMasterVolume(0.5f);
        // 0.5 * 0.25 = 0.125 is 16 steps of 128; the allowance of one step leaves room for
        // rounding.
        EXPECT_NEAR(audio.deviceMusicVolume(), 0.125f, 1.0f / 128);
        audio.setMasterVolume(1);
        EXPECT_NEAR(audio.deviceMusicVolume(), 0.25f, 1.0f / 128);
    } else {
        // Without a device the answer is -1, which cannot be mistaken for a volume between 0 and
        // 1.
        EXPECT_EQ(audio.deviceMusicVolume(), -1.0f);
    }
}

// The music volume scales only the sources marked as music, the effects volume only the
// others, and both sit under the master volume; the music stream on the device follows.
TEST_P(MasterVolume, MusicAndEffectsVolumesScaleTheirOwnSourcesOnly) {
    SoundFolder folder;
    folder.putWav("beep", 1.0);
    folder.putOgg("song", 2.0);
    TestApp t(audioOptions(folder, GetParam()));
    host::Audio& audio = audioOf(t);
    if (GetParam() && !audio.deviceOpen()) GTEST_SKIP() << "no sound device (tests run with SDL_AUDIODRIVER=dummy)";
    EXPECT_FLOAT_EQ(audio.musicVolume(), 1);
    EXPECT_FLOAT_EQ(audio.effectsVolume(), 1);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
        {"name": "Music", "components": [{"type": "SoundSource", "Clip": "sounds/song", "Music": true, "Volume": 0.5}]},
        {"name": "Jump", "components": [{"type": "SoundSource", "Clip": "sounds/beep", "Volume": 0.8}]}]})"));
    auto* music = t.component<SoundSource>("Music");
    auto* jump = t.component<SoundSource>("Jump");
    music->play();
    jump->play();
    t.step();

    // The first three numbers are set on the mixer, the last two are the outcome for sources at
    // 0.5 and 0.8. With all three volumes at 0.5 that is 0.5 * 0.5 * 0.5 = 0.125 and 0.8 * 0.5 *
    // 0.5 = 0.2.
    struct Case {
        float master, music, effects;
        float musicOut, jumpOut;
    };
    for (Case c : {Case{1, 0.5f, 1, 0.25f, 0.8f}, Case{1, 1, 0.25f, 0.5f, 0.2f}, Case{0.5f, 0.5f, 0.5f, 0.125f, 0.2f},
                   Case{1, 0, 1, 0, 0.8f}, Case{1, 1, 1, 0.5f, 0.8f}}) {
        audio.setMasterVolume(c.master);
        audio.setMusicVolume(c.music);
        audio.setEffectsVolume(c.effects);
        EXPECT_FLOAT_EQ(audio.outputVolume(*music), c.musicOut) << c.master << " " << c.music << " " << c.effects;
        EXPECT_FLOAT_EQ(audio.outputVolume(*jump), c.jumpOut) << c.master << " " << c.music << " " << c.effects;
        if (audio.deviceOpen()) {
            EXPECT_NEAR(audio.deviceMusicVolume(), c.musicOut, 1.0f / 128);
        }
    }
    // A source moved off the music stream takes the effects volume.
    audio.setMusicVolume(0.2f);
    // The last case left master and effects at 1, so the source's own 0.5 comes out; the music
    // volume would have given 0.5 * 0.2 = 0.1.
    music->setMusic(false);
    EXPECT_FLOAT_EQ(audio.outputVolume(*music), 0.5f);
}

// Music started while the game is quiet starts quiet (not at full volume for a moment).
TEST(MasterVolumeOnDevice, MusicStartedAfterTheVolumeWasSetStartsAtIt) {
    SoundFolder folder;
    folder.putOgg("song", 2.0);
    TestApp t(audioOptions(folder, true));
    host::Audio& audio = audioOf(t);
    if (!audio.deviceOpen()) GTEST_SKIP() << "needs the sound device";
    // The scene gives no source volume, so the expected 0.1 is 0.2 * 0.5 with the source at its
    // default of 1.
    audio.setMasterVolume(0.2f);
    audio.setMusicVolume(0.5f);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
        {"name": "Music", "components": [{"type": "SoundSource", "Clip": "sounds/song", "Music": true, "PlayOnCreation": true}]}]})"));
    t.step();
    EXPECT_NEAR(audio.deviceMusicVolume(), 0.1f, 1.0f / 128);
}

INSTANTIATE_TEST_SUITE_P(Output, MasterVolume, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Device" : "Silent"; });

TEST(SourceVolume, IsClampedToZeroToOne) {
    SoundFolder folder;
    TestApp t(audioOptions(folder));
    // The clamp has to hold on both ways in: from the scene data (3 becomes 1) and through the
    // setter (-2 becomes 0).
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A", "components": [{"type": "SoundSource", "Volume": 3}]}]})"));
    auto* s = t.component<SoundSource>("A");
    EXPECT_FLOAT_EQ(s->volume(), 1);
    s->setVolume(-2);
    EXPECT_FLOAT_EQ(s->volume(), 0);
}

}  // namespace
