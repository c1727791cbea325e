#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/core/App.h"
#include "host/core/Settings.h"
#include "support/AudioTestSupport.h"

using host::SoundSource;
using testing_support::audioOf;
using testing_support::SoundFolder;
using testing_support::TestApp;

namespace {

constexpr int kRate = 44100;
// A level the clips hold from their first sample to their last, so where a sound starts
// and how loud it came out can be read off single samples.
constexpr float kClipLevel = 0.25f;
constexpr int kClipSample = 8192;  // kClipLevel at 16 bits

// A test app whose sound is captured into the folder's mix.raw.
TestApp::Options captureOptions(const SoundFolder& folder) {
    TestApp::Options o = testing_support::audioOptions(folder);
    std::string file = folder.root() + "/mix.raw";
    o.setup = [file](host::App& app) {
        app.settings().set(host::Audio::kCaptureSetting, host::DataValue::string(file));
        app.addService<host::Audio>(app);
    };
    return o;
}

// The capture's left channel (the clips are mono, so both sides are the same).
std::vector<int> capturedLeft(const SoundFolder& folder) {
    std::string bytes = testing_support::readWholeText(folder.root() + "/mix.raw");
    std::vector<int> left;
    for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
        std::int16_t v;
        std::memcpy(&v, bytes.data() + i, sizeof v);
        left.push_back(v);
    }
    return left;
}

void putLevelClip(SoundFolder& folder, const std::string& name, int frames) {
    folder.put(name + ".wav", sound::encodeWav(std::vector<float>(static_cast<std::size_t>(frames), kClipLevel), kRate));
}

// The output frames the capture has made after `frames` game frames: the app's clock
// adds up the frame times as it runs.
std::size_t framesAfter(int frames, float frameTime) {
    double t = 0;
    for (int i = 0; i < frames; ++i) t += frameTime;
    return static_cast<std::size_t>(std::floor(t * kRate));
}

const char* kScene = R"({"objects": [
    {"name": "Music", "components": [{"type": "SoundSource", "Clip": "sounds/song", "Music": true, "Loop": true}]},
    {"name": "Shot", "components": [{"type": "SoundSource", "Clip": "sounds/shot"}]}]})";

}  // namespace

// The mix is made on the game's own clock: a sound played in a frame starts at the first
// sample of that frame's stretch, lasts exactly its length, and the file holds exactly the
// run's time, whatever the machine's speed.
TEST(MixCapture, FollowsTheGameClockSampleForSample) {
    SoundFolder folder;
    putLevelClip(folder, "song", 100);
    putLevelClip(folder, "shot", 1000);
    const float frameTime = 1.0f / 60;
    {
        TestApp t(captureOptions(folder));
        ASSERT_TRUE(audioOf(t).deviceOpen()) << "a capture needs no sound card";
        ASSERT_TRUE(t.loadSceneText(kScene));
        t.step(30);
        t.component<SoundSource>("Shot")->play();
        t.step(30);
        EXPECT_EQ(audioOf(t).capturedFrames(), framesAfter(60, frameTime));
    }
    std::vector<int> left = capturedLeft(folder);
    ASSERT_EQ(left.size(), framesAfter(60, frameTime));
    std::size_t start = framesAfter(30, frameTime);
    EXPECT_EQ(left[start - 1], 0);
    EXPECT_NEAR(left[start], kClipSample, 1);
    EXPECT_NEAR(left[start + 999], kClipSample, 1);
    EXPECT_EQ(left[start + 1000], 0);
}

// The master, music and effects volumes scale what the capture hears as they scale what
// the speakers play, 1 the loudest.
TEST(MixCapture, TheVolumesScaleTheMusicAndTheEffects) {
    struct Case {
        float master, music, effects;
        int musicOut, shotOut;
    };
    SoundFolder folder;
    putLevelClip(folder, "song", 4410);
    putLevelClip(folder, "shot", 4410);
    for (Case c : {Case{1, 1, 1, kClipSample, kClipSample}, Case{0.5f, 1, 1, kClipSample / 2, kClipSample / 2},
                   Case{1, 0.5f, 1, kClipSample / 2, kClipSample}, Case{1, 1, 0.25f, kClipSample, kClipSample / 4},
                   Case{0, 1, 1, 0, 0}}) {
        {
            TestApp t(captureOptions(folder));
            host::Audio& audio = audioOf(t);
            audio.setMasterVolume(c.master);
            audio.setMusicVolume(c.music);
            audio.setEffectsVolume(c.effects);
            ASSERT_TRUE(t.loadSceneText(kScene));
            t.component<SoundSource>("Music")->play();
            t.step(2);
            t.component<SoundSource>("Shot")->play();
            t.step(2);
        }
        std::vector<int> left = capturedLeft(folder);
        std::size_t shot = framesAfter(2, 1.0f / 60);
        ASSERT_GT(left.size(), shot + 10);
        SCOPED_TRACE(testing::Message() << "master " << c.master << ", music " << c.music << ", effects " << c.effects);
        EXPECT_NEAR(left[shot - 1], c.musicOut, 1);
        EXPECT_NEAR(left[shot + 1] - left[shot - 1], c.shotOut, 2);
    }
}

// A capture that cannot be written says so and the game runs on, silently.
TEST(MixCapture, AFileThatCannotBeWrittenIsReportedAndTheGameRunsSilently) {
    SoundFolder folder;
    putLevelClip(folder, "song", 100);
    putLevelClip(folder, "shot", 100);
    TestApp::Options o = testing_support::audioOptions(folder);
    o.setup = [](host::App& app) {
        app.settings().set(host::Audio::kCaptureSetting, host::DataValue::string("/nonexistent-folder/mix.raw"));
        app.addService<host::Audio>(app);
    };
    TestApp t(o);
    EXPECT_FALSE(audioOf(t).deviceOpen());
    auto errors = t.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot capture the mix into /nonexistent-folder/mix.raw"), std::string::npos) << errors[0];
    ASSERT_TRUE(t.loadSceneText(kScene));
    t.component<SoundSource>("Shot")->play();
    t.step(3);
    EXPECT_EQ(audioOf(t).capturedFrames(), 0u);
}
