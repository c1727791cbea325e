/*
 * Checks when a SoundSource counts as playing, and which sources hold the mixer's effect channels
 * and its single music stream. A test writes a scene with speakers(), starts sources through
 * play() or PlayOnCreation, moves the clock with step() or stepSeconds(), then compares
 * isPlaying() with what the audio service reports. The parameterised tests run once silent and
 * once with a device and expect the same results. Two plain tests at the end cover a list of clips
 * shared by file, and a source in an app without the audio service.
 */
#include <gtest/gtest.h>

#include "support/AudioTestSupport.h"

using host::SoundSource;
using testing_support::audioOf;
using testing_support::audioOptions;
using testing_support::SoundFolder;
using testing_support::TestApp;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Every case runs silent and on an opened device (the dummy driver): the game must see
// the same sources either way.
class SoundSources : public testing::TestWithParam<bool> {
protected:
    // The timings in the tests rest on these lengths: 0.5 s for beep, 0.1 s for blip and 1 s for
    // song.
    SoundSources() {
        folder.putWav("beep", 0.5);
        folder.putWav("blip", 0.1);
        folder.putOgg("song", 1.0);
    }
    // Sets skipped as a side effect, so SKIP_WITHOUT_DEVICE() has to come after it. The number of
    // channels limits how many effects can sound at a time, which the stealing tests keep small.
    std::unique_ptr<TestApp> makeApp(int channels = 32) {
        auto t = std::make_unique<TestApp>(audioOptions(folder, GetParam(), channels));
        skipped = GetParam() && !audioOf(*t).deviceOpen();
        return t;
    }
    // A scene of speakers named "A", "B", ... with the given extra source settings.
    static std::string speakers(std::initializer_list<std::string> sources) {
        std::string s = R"({"objects": [)";
        char name = 'A';
        for (const auto& src : sources) {
            if (name != 'A') s += ",";
            // The settings land in the component's JSON as they are, right after a comma, so each
            // string must hold at least one field. Names follow the order of the list: the first
            // entry is A, the second B.
            s += std::string(R"({"name": ")") + name++ + R"(", "components": [{"type": "SoundSource", )" + src + "}]}";
        }
        return s + "]}";
    }

    SoundFolder folder;
    bool skipped = false;
};

// A macro and not a method, because GTEST_SKIP() returns from the function it stands in and has to
// leave the test body itself.
#define SKIP_WITHOUT_DEVICE() \
    if (skipped) GTEST_SKIP() << "no sound device opened (tests run with SDL_AUDIODRIVER=dummy)"

TEST_P(SoundSources, PlayLastsTheClipsLengthThenEnds) {
    auto t = makeApp();
    SKIP_WITHOUT_DEVICE();
    ASSERT_TRUE(t->loadSceneText(speakers({R"("Clip": "sounds/beep")"}))) << testing::PrintToString(t->errors());
    auto* s = t->component<SoundSource>("A");
    EXPECT_FALSE(s->isPlaying());
    s->play();
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(audioOf(*t).channelsInUse(), 1);
    // Stops two frames before the 0.5 s are over; the three frames after that carry the clock one
    // frame past the end.
    t->stepSeconds(0.5f - 2 * kFrame);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->playTime(), 0.5 - 2 * kFrame, 1e-4);
    t->step(3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audioOf(*t).channelsInUse(), 0);
    EXPECT_TRUE(t->errors().empty()) << testing::PrintToString(t->errors());
}

TEST_P(SoundSources, StopEndsAtOnceAndPlayAgainStartsFromTheBeginning) {
    auto t = makeApp();
    SKIP_WITHOUT_DEVICE();
    ASSERT_TRUE(t->loadSceneText(speakers({R"("Clip": "sounds/beep")"})));
    auto* s = t->component<SoundSource>("A");
    s->play();
    t->step(5);
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(audioOf(*t).channelsInUse(), 0);

    s->play();
    t->stepSeconds(0.3f);
    s->play();  // a second shot restarts the sound rather than ending with the first
    // Now 0.6 s after this test's second start and 0.3 s after its third: without the restart the
    // sound would have ended at 0.5 s. Another 0.25 s brings the last run to 0.55 s, past its end.
    t->stepSeconds(0.3f);
    EXPECT_TRUE(s->isPlaying());
    t->stepSeconds(0.25f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_P(SoundSources, ALoopPlaysUntilStopped) {
    auto t = makeApp();
    SKIP_WITHOUT_DEVICE();
    ASSERT_TRUE(t->loadSceneText(speakers({R"("Clip": "sounds/blip", "Loop": true)"})));
    auto* s = t->component<SoundSource>("A");
    s->play();
    t->stepSeconds(1.0f);
    EXPECT_TRUE(s->isPlaying());
    s->stop();
    EXPECT_FALSE(s->isPlaying());
    // Loop is read when the sound starts: turned off, the next play is a single shot.
    s->setLoop(false);
    s->play();
    t->stepSeconds(0.15f);
    EXPECT_FALSE(s->isPlaying());
}

TEST_P(SoundSources, PlayOnCreationStartsWithTheObjectAndAgainWhenItComesBack) {
    auto t = makeApp();
    SKIP_WITHOUT_DEVICE();
    ASSERT_TRUE(t->loadSceneText(speakers({R"("Clip": "sounds/beep", "PlayOnCreation": true)",
                                           R"("Clip": "sounds/beep")"})));
    auto* a = t->component<SoundSource>("A");
    auto* b = t->component<SoundSource>("B");
    EXPECT_TRUE(a->isPlaying());
    EXPECT_FALSE(b->isPlaying());
    t->step();
    EXPECT_TRUE(a->isPlaying());

    t->path("A")->setActive(false);
    EXPECT_FALSE(a->isPlaying());
    // Longer than the clip, so a sound that plays after the return is a fresh start and not the
    // old one carried on; playTime() near 0 confirms it.
    t->stepSeconds(1.0f);
    t->path("A")->setActive(true);
    EXPECT_TRUE(a->isPlaying());
    EXPECT_LT(a->playTime(), 1e-6);

    b->play();
    t->path("B")->setActive(false);
    t->path("B")->setActive(true);
    EXPECT_FALSE(b->isPlaying());  // only a source that plays by itself starts again
}

TEST_P(SoundSources, NothingPlaysWithoutAClipOrWhileTheSourceIsNotRunning) {
    auto t = makeApp();
    SKIP_WITHOUT_DEVICE();
    ASSERT_TRUE(t->loadSceneText(speakers({R"("Volume": 0.5)", R"("Clip": "sounds/beep")", R"("Clip": "sounds/beep")"})));
    auto* noClip = t->component<SoundSource>("A");
    auto* disabled = t->component<SoundSource>("B");
    auto* hidden = t->component<SoundSource>("C");
    noClip->play();
    disabled->setEnabled(false);
    disabled->play();
    t->path("C")->setActive(false);
    hidden->play();
    EXPECT_FALSE(noClip->isPlaying());
    EXPECT_FALSE(disabled->isPlaying());
    EXPECT_FALSE(hidden->isPlaying());
    EXPECT_EQ(audioOf(*t).channelsInUse(), 0);
}

TEST_P(SoundSources, DisablingRemovingOrChangingTheClipStopsTheSound) {
    auto t = makeApp();
    SKIP_WITHOUT_DEVICE();
    ASSERT_TRUE(t->loadSceneText(speakers({R"("Clip": "sounds/beep")", R"("Clip": "sounds/beep")",
                                           R"("Clip": "sounds/beep")"})));
    auto* a = t->component<SoundSource>("A");
    auto* b = t->component<SoundSource>("B");
    auto* c = t->component<SoundSource>("C");
    for (auto* s : {a, b, c}) s->play();
    t->step();
    ASSERT_EQ(audioOf(*t).channelsInUse(), 3);

    // Each of the three ways is checked without a step in between, so the sound has to stop inside
    // the call itself.
    a->setEnabled(false);
    EXPECT_FALSE(a->isPlaying());
    // remove() takes effect at the next step, so b can still be asked here but must not be touched
    // after that step.
    t->app().remove(*t->path("B"));
    EXPECT_FALSE(b->isPlaying());
    std::string err;
    c->setClip(audioOf(*t).loadClip("sounds/blip", err));
    EXPECT_FALSE(c->isPlaying());
    EXPECT_EQ(audioOf(*t).channelsInUse(), 0);
    t->step();  // the removal takes effect; nothing is left pointing at it
    EXPECT_EQ(t->path("B"), nullptr);
    c->play();
    EXPECT_EQ(audioOf(*t).channelsInUse(), 1);
}

TEST_P(SoundSources, AFullMixerStealsTheOldestOneShotBeforeAnyLoop) {
    auto t = makeApp(2);
    SKIP_WITHOUT_DEVICE();
    ASSERT_EQ(audioOf(*t).channelCount(), 2);
    ASSERT_TRUE(t->loadSceneText(speakers({R"("Clip": "sounds/blip", "Loop": true)", R"("Clip": "sounds/beep")",
                                           R"("Clip": "sounds/beep")", R"("Clip": "sounds/beep")"})));
    auto* loop = t->component<SoundSource>("A");
    auto* first = t->component<SoundSource>("B");
    auto* second = t->component<SoundSource>("C");
    auto* third = t->component<SoundSource>("D");
    loop->play();
    // The steps between the plays give the sounds different ages, which the choice of the oldest
    // depends on.
    t->step();
    first->play();
    t->step();
    second->play();  // both channels busy: the one-shot goes, the loop stays
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    t->step();
    // The loop is the oldest sound here, yet second goes, since one-shots are taken before loops.
    third->play();
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_FALSE(second->isPlaying());
    EXPECT_TRUE(third->isPlaying());
    EXPECT_EQ(audioOf(*t).channelsInUse(), 2);
    t->stepSeconds(0.6f);  // a channel whose sound ran out is free again
    first->play();
    EXPECT_TRUE(loop->isPlaying());
    EXPECT_TRUE(first->isPlaying());
}

TEST_P(SoundSources, WhenEveryChannelLoopsTheOldestLoopGoes) {
    // With the one channel held by a loop there is no one-shot to take, so the loop has to give
    // way to the newcomer.
    auto t = makeApp(1);
    SKIP_WITHOUT_DEVICE();
    ASSERT_TRUE(t->loadSceneText(speakers({R"("Clip": "sounds/blip", "Loop": true)", R"("Clip": "sounds/beep")"})));
    t->component<SoundSource>("A")->play();
    t->step();
    t->component<SoundSource>("B")->play();
    EXPECT_FALSE(t->component<SoundSource>("A")->isPlaying());
    EXPECT_TRUE(t->component<SoundSource>("B")->isPlaying());
}

TEST_P(SoundSources, MusicHasOneStreamThatTheLatestMusicSourceTakes) {
    // One effect channel is enough to show that music stays off it: effect can play while menu
    // does, and the count is 1.
    auto t = makeApp(1);
    SKIP_WITHOUT_DEVICE();
    ASSERT_TRUE(t->loadSceneText(speakers({R"("Clip": "sounds/song", "Music": true, "PlayOnCreation": true)",
                                           R"("Clip": "sounds/song", "Music": true)", R"("Clip": "sounds/beep")"})));
    auto* menu = t->component<SoundSource>("A");
    auto* level = t->component<SoundSource>("B");
    auto* effect = t->component<SoundSource>("C");
    EXPECT_EQ(audioOf(*t).musicSource(), menu);
    effect->play();  // music takes no effect channel
    EXPECT_TRUE(menu->isPlaying());
    EXPECT_EQ(audioOf(*t).channelsInUse(), 1);
    t->step();
    // Taking the stream ends menu at once. When level runs out after its 1 s the stream has no
    // source, so menu does not get it back.
    level->play();
    EXPECT_FALSE(menu->isPlaying());
    EXPECT_TRUE(level->isPlaying());
    EXPECT_EQ(audioOf(*t).musicSource(), level);
    t->stepSeconds(1.05f);
    EXPECT_FALSE(level->isPlaying());
    EXPECT_EQ(audioOf(*t).musicSource(), nullptr);
    EXPECT_TRUE(t->errors().empty()) << testing::PrintToString(t->errors());  // the Ogg streamed
}

TEST_P(SoundSources, PausingTheGamesTimeDoesNotHoldSoundsBack) {
    auto t = makeApp();
    SKIP_WITHOUT_DEVICE();
    ASSERT_TRUE(t->loadSceneText(speakers({R"("Clip": "sounds/beep")"})));
    // A scale of 0 stops scaled game time, but the sound still runs on, so the 0.5 s clip is over
    // after 0.55 s.
    t->app().time().setScale(0);
    auto* s = t->component<SoundSource>("A");
    s->play();
    t->stepSeconds(0.55f);
    EXPECT_FALSE(s->isPlaying());
}

INSTANTIATE_TEST_SUITE_P(Output, SoundSources, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& p) { return p.param ? "Device" : "Silent"; });

// The game's own music player holds a list of clips by name; each file is read once.
TEST(SoundClipField, AListOfClipsReadsFromTheDataAndSharesEachFile) {
    SoundFolder folder;
    folder.putWav("beep", 0.5);
    folder.putOgg("song", 1.25);
    TestApp t(audioOptions(folder));
    // The list names two files in four entries: song twice by its bare name and once with its
    // extension, beep once. Clips of the same file compare equal, and the library ends up with
    // two.
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Music", "components": [
        {"type": "SoundSource", "Music": true},
        {"type": "Jukebox", "audio": "Music", "soundtrack": ["sounds/song", "sounds/beep", "sounds/song.ogg", "sounds/song"]}]}]})"))
        << testing::PrintToString(t.errors());
    auto* box = t.component<testing_support::Jukebox>("Music");
    ASSERT_EQ(box->soundtrack.size(), 4u);
    EXPECT_EQ(box->audio.get(), t.component<SoundSource>("Music"));
    EXPECT_EQ(box->soundtrack[0].name(), "sounds/song");
    EXPECT_NEAR(box->soundtrack[0].duration(), 1.25, 1e-3);
    EXPECT_NEAR(box->soundtrack[1].duration(), 0.5, 1e-3);
    EXPECT_EQ(box->soundtrack[0], box->soundtrack[3]);
    EXPECT_EQ(box->soundtrack[2], box->soundtrack[0]);  // the same file, named with its extension
    EXPECT_EQ(audioOf(t).clips().size(), 2u);

    box->audio->setClip(box->soundtrack[1]);
    box->audio->play();
    EXPECT_EQ(audioOf(t).musicSource(), box->audio.get());
}

// Game code may hold sources in scenes run without the audio service (the data check, a
// behaviour's own tests): they still run out on the clock.
TEST(SoundSourceWithoutAudio, StillRunsOnTheClock) {
    SoundFolder folder;
    folder.putWav("beep", 0.2);
    // No setup hook is given, so no audio service is added. The clip is still found through the
    // extra asset root, and its 0.2 s are over by the time 0.25 s have run.
    TestApp::Options o;
    o.gameAssets = false;
    o.extraAssetRoots = {folder.root()};
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "A", "components": [
        {"type": "SoundSource", "Clip": "sounds/beep", "PlayOnCreation": true}]}]})"));
    auto* s = t.component<SoundSource>("A");
    EXPECT_TRUE(s->isPlaying());
    t.stepSeconds(0.25f);
    EXPECT_FALSE(s->isPlaying());
}

}  // namespace
