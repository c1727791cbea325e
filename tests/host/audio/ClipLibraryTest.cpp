#include <gtest/gtest.h>

#include <filesystem>

#include "host/audio/ClipLibrary.h"
#include "support/AudioTestSupport.h"

using host::SoundSource;
using testing_support::audioOf;
using testing_support::audioOptions;
using testing_support::SoundFolder;
using testing_support::TestApp;

namespace {

std::string speaker(const std::string& clipValue) {
    return R"({"objects": [{"name": "Speaker", "components": [{"type": "SoundSource", "Clip": )" + clipValue + "}]}]}";
}

std::string allErrors(const TestApp& t) {
    std::string all;
    for (const auto& e : t.errors()) all += e + "\n";
    return all;
}

struct BadClip {
    const char* what;
    const char* value;
    std::vector<const char*> mustMention;
};
void PrintTo(const BadClip& c, std::ostream* os) { *os << c.what; }

class BadClips : public testing::TestWithParam<std::tuple<BadClip, bool>> {};

}  // namespace

// A scene that names a missing or broken sound is refused with the scene file, the
// object, the field and the sound file in the message; the game goes on without it. The
// same holds without the audio service (the data check runs that way).
TEST_P(BadClips, RefuseTheSceneNamingTheFile) {
    const auto& [c, withAudio] = GetParam();
    SoundFolder folder;
    const char brokenWav[] = "RIFF\x24\0\0\0WAVEfmt garbage that stops";
    folder.put("broken.wav", std::string(brokenWav, sizeof brokenWav - 1));
    folder.put("noise.ogg", "OggS but then nothing like a page");
    TestApp::Options o = audioOptions(folder);
    if (!withAudio) o.setup = nullptr;
    TestApp t(o);
    EXPECT_FALSE(t.loadSceneText(speaker(c.value), "Level"));
    std::string all = allErrors(t);
    for (const char* m : {"scenes/Level.json", "'Speaker'", "SoundSource.Clip"})
        EXPECT_NE(all.find(m), std::string::npos) << "missing '" << m << "' in\n" << all;
    for (const char* m : c.mustMention) EXPECT_NE(all.find(m), std::string::npos) << "missing '" << m << "' in\n" << all;
    EXPECT_EQ(t.app().objectCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadClips,
    testing::Combine(
        testing::Values(BadClip{"missing", R"("sounds/jmup")", {"sounds/jmup.wav", "sounds/jmup.ogg"}},
                        BadClip{"missing with extension", R"("sounds/jump.ogg")", {"sounds/jump.ogg", "missing"}},
                        BadClip{"corrupt WAV", R"("sounds/broken")", {"sounds/broken.wav", "cut short"}},
                        BadClip{"corrupt Ogg", R"("sounds/noise")", {"sounds/noise.ogg", "broken first page"}},
                        BadClip{"outside the assets", R"("../../etc/passwd")", {"refused path"}},
                        BadClip{"not a name", "42", {"expected a sound name"}}),
        testing::Bool()),
    [](const testing::TestParamInfo<std::tuple<BadClip, bool>>& p) {
        std::string name = std::get<0>(p.param).what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name + (std::get<1>(p.param) ? "_WithAudio" : "_WithoutAudio");
    });

TEST(ClipLibrary, ReadsEachFileOnceAndPrefersTheWav) {
    SoundFolder folder;
    folder.putWav("jump", 0.25);
    folder.putOgg("jump", 2.0);
    TestApp t(audioOptions(folder));
    host::Audio& audio = audioOf(t);
    std::string err;
    host::SoundClip first = audio.loadClip("sounds/jump", err);
    ASSERT_TRUE(first) << err;
    EXPECT_EQ(first.data()->file, "sounds/jump.wav");
    EXPECT_NEAR(first.duration(), 0.25, 1e-3);

    // Gone from the disk, still there for the game: it was read once.
    std::filesystem::remove(folder.root() + "/sounds/jump.wav");
    host::SoundClip again = audio.loadClip("sounds/jump", err);
    EXPECT_EQ(again, first);
    EXPECT_EQ(audio.clips().size(), 1u);
    EXPECT_NEAR(audio.loadClip("sounds/jump.ogg", err).duration(), 2.0, 1e-3);
}

TEST(ClipLibrary, AnEmptyNameInTheDataIsNoClip) {
    SoundFolder folder;
    TestApp t(audioOptions(folder));
    ASSERT_TRUE(t.loadSceneText(speaker(R"("")"))) << allErrors(t);
    EXPECT_FALSE(t.component<SoundSource>("Speaker")->clip());
    ASSERT_TRUE(t.loadSceneText(speaker("null"))) << allErrors(t);
    EXPECT_FALSE(t.component<SoundSource>("Speaker")->clip());
}

// A file whose header reads well but whose sound cannot be decoded is reported once,
// naming the file, and the game carries on as if it had played.
TEST(ClipLibrary, ASoundTheDeviceCannotDecodeIsReportedOnceAndRunsOutSilently) {
    SoundFolder folder;
    std::vector<float> s(22050, 0.1f);
    std::string ogg = sound::encodeOggVorbis(s, 22050, 0.1f, 3);
    // Spoil everything after the first page (the stream's identification header).
    std::size_t second = ogg.find("OggS", 4);
    ASSERT_NE(second, std::string::npos);
    for (std::size_t i = second + 40; i < second + 200 && i < ogg.size(); ++i) ogg[i] = static_cast<char>(i * 7);
    folder.put("spoilt.ogg", ogg);
    TestApp t(audioOptions(folder, true));
    if (!audioOf(t).deviceOpen()) GTEST_SKIP() << "needs the sound device (tests run with SDL_AUDIODRIVER=dummy)";
    ASSERT_TRUE(t.loadSceneText(speaker(R"("sounds/spoilt")"))) << allErrors(t);
    auto* src = t.component<SoundSource>("Speaker");
    src->play();
    t.step();
    src->play();
    t.step();
    auto errors = t.errors();
    ASSERT_EQ(errors.size(), 1u) << allErrors(t);
    EXPECT_NE(errors[0].find("sounds/spoilt.ogg"), std::string::npos) << errors[0];
    EXPECT_TRUE(src->isPlaying());
    t.stepSeconds(1.0f);
    EXPECT_FALSE(src->isPlaying());
}
