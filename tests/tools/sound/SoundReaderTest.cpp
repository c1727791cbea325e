#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundReader.h"
#include "SoundWriter.h"

// What the sound tool measures must be what was written: a WAV of the game's own form
// comes back with its rate and channel; a raw capture is 16-bit stereo at 44.1 kHz.
TEST(SoundReader, ReadsTheGamesWavFilesAndRawCapturesBack) {
    std::vector<float> tone = {0.0f, 0.5f, -0.5f, 0.25f, -1.0f};
    sound::Pcm pcm;
    std::string error;
    ASSERT_TRUE(sound::readPcm16(sound::encodeWav(tone, 22050), true, pcm, error)) << error;
    EXPECT_EQ(pcm.sampleRate, 22050);
    EXPECT_EQ(pcm.channels, 1);
    ASSERT_EQ(pcm.samples.size(), tone.size());
    for (std::size_t i = 0; i < tone.size(); ++i) EXPECT_NEAR(pcm.samples[i], tone[i], 1.0 / 16384) << i;

    const std::string raw = {'\x00', '\x40', '\x00', '\x80', '\xff', '\x7f', '\x00', '\x00'};
    ASSERT_TRUE(sound::readPcm16(raw, false, pcm, error));
    EXPECT_EQ(pcm.sampleRate, 44100);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(pcm.samples, (std::vector<float>{0.5f, -1.0f, 32767.0f / 32768, 0.0f}));
}

TEST(SoundReader, RefusesWhatItCannotMeasureWithAReason) {
    std::string wav = sound::encodeWav({0.1f, 0.2f}, 44100);
    std::string floatWav = wav;
    floatWav[20] = 3;  // the format tag: IEEE float
    std::string noData = wav.substr(0, 36);
    struct Case {
        std::string bytes;
        const char* why;
    };
    for (const Case& c : {Case{"RIFX....WAVE", "not a WAV file"}, Case{floatWav, "only 16-bit PCM"},
                          Case{noData, "without sound data"}}) {
        sound::Pcm pcm;
        std::string error;
        EXPECT_FALSE(sound::readPcm16(c.bytes, true, pcm, error)) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
}
