/*
 * Feeds byte strings made in memory to inspectSoundFile() and checks the format, length and error
 * text it gives. Small builders write WAV headers and Ogg pages field by field, so a case can get
 * one field wrong and leave the rest in order; the Vorbis streams come from an encoder. Good files
 * must yield their length, broken ones a refusal with a matching reason.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "SoundWriter.h"
#include "host/audio/SoundFileInfo.h"

using host::inspectSoundFile;
using host::SoundFileInfo;
using host::SoundFormat;

namespace {

// Low byte first, as WAV and Ogg store numbers; bits above the lowest 16 are dropped.
void put16(std::string& s, std::uint32_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>(v >> 8 & 0xff));
}
void put32(std::string& s, std::uint32_t v) {
    put16(s, v & 0xffff);
    put16(s, v >> 16);
}

// A WAV header as a writer might get it wrong; `dataBytes` is what the header claims,
// `present` how many bytes really follow.
std::string wav(std::uint32_t tag, std::uint32_t channels, std::uint32_t rate, std::uint32_t bits,
                std::uint32_t dataBytes, std::uint32_t present) {
    std::string s = "RIFF";
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the format chunk and 8 of the
    // data chunk's header make 36, plus the data.
    put32(s, 36 + dataBytes);
    s += "WAVEfmt ";
    put32(s, 16);
    put16(s, tag);
    put16(s, channels);
    put32(s, rate);
    put32(s, rate * channels * bits / 8);
    put16(s, channels * bits / 8);
    put16(s, bits);
    s += "data";
    put32(s, dataBytes);
    s.append(present, '\0');
    return s;
}

// One Ogg page holding `body` as a single packet (the reader does not check the CRC).
std::string oggPage(std::uint64_t granule, std::uint32_t serial, const std::string& body) {
    std::string s = "OggS";
    s.push_back(0);
    s.push_back(0);
    put32(s, static_cast<std::uint32_t>(granule));
    put32(s, static_cast<std::uint32_t>(granule >> 32));
    put32(s, serial);
    put32(s, 0);
    put32(s, 0);
    // A packet is split into lengths of 255 and ends with one below 255: 300 bytes give 255 and
    // 45, and 255 bytes give 255 and 0. The count must fit one byte, so the body has to stay under
    // 65025 bytes.
    std::size_t segments = body.size() / 255 + 1;
    s.push_back(static_cast<char>(segments));
    for (std::size_t i = 0; i + 1 < segments; ++i) s.push_back(static_cast<char>(255));
    s.push_back(static_cast<char>(body.size() % 255));
    return s + body;
}

std::string opusHead(std::uint32_t preSkip) {
    std::string h = "OpusHead";
    h.push_back(1);
    h.push_back(2);  // stereo
    put16(h, preSkip);
    // The rate of the original input, which must not enter the length.
    put32(h, 44100);
    put16(h, 0);
    h.push_back(0);
    return h;
}

std::string sine(double seconds, int rate) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.3f * static_cast<float>(i % 50) / 50.0f;
    return sound::encodeOggVorbis(s, rate, 0.1f, 1);
}

}  // namespace

TEST(SoundFileInfo, ReadsTheLengthOfEachKindOfFile) {
    SoundFileInfo info;
    std::string err;
    // 44100 * 4 bytes at 4 bytes a stereo frame are 44100 frames, one second.
    ASSERT_TRUE(inspectSoundFile(wav(1, 2, 44100, 16, 44100 * 4, 44100 * 4), info, err)) << err;
    EXPECT_EQ(info.format, SoundFormat::Wav);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.frames, 44100);
    EXPECT_DOUBLE_EQ(info.duration(), 1.0);

    ASSERT_TRUE(inspectSoundFile(wav(3, 1, 48000, 32, 24000 * 4, 24000 * 4), info, err)) << err;  // float
    EXPECT_DOUBLE_EQ(info.duration(), 0.5);

    ASSERT_TRUE(inspectSoundFile(sine(1.5, 22050), info, err)) << err;
    EXPECT_EQ(info.format, SoundFormat::OggVorbis);
    EXPECT_EQ(info.sampleRate, 22050);
    EXPECT_EQ(info.frames, 33075);

    // Opus counts at 48 kHz and starts after its pre-skip.
    std::string opus = oggPage(0, 5, opusHead(312)) + oggPage(0, 5, "OpusTags") + oggPage(48000 * 2 + 312, 5, "audio");
    // The last page ends at 96312; less the 312 of pre-skip that is 96000, or 2 s at 48 kHz.
    ASSERT_TRUE(inspectSoundFile(opus, info, err)) << err;
    EXPECT_EQ(info.format, SoundFormat::OggOpus);
    EXPECT_DOUBLE_EQ(info.duration(), 2.0);
}

struct Broken {
    const char* what;
    std::string bytes;
    const char* reason;
};
void PrintTo(const Broken& b, std::ostream* os) { *os << b.what; }

class BrokenSoundFiles : public testing::TestWithParam<Broken> {};

TEST_P(BrokenSoundFiles, AreRefusedWithAReason) {
    SoundFileInfo info;
    std::string err;
    EXPECT_FALSE(inspectSoundFile(GetParam().bytes, info, err));
    EXPECT_NE(err.find(GetParam().reason), std::string::npos) << err;
}

// The file cut short claims 44100 bytes of data and carries 1000. The one without a data chunk
// keeps 36 bytes, which end right after the format chunk. The broken page states its length, 13,
// since a plain literal would end at its first zero byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenSoundFiles,
    testing::Values(
        Broken{"empty", "", "empty"},
        Broken{"text", "hello, this is not a sound", "not a WAV or Ogg"},
        Broken{"RIFF that is not WAVE", "RIFF\x10\0\0\0AVI LIST", "RIFF without WAVE"},
        Broken{"cut short", wav(1, 1, 22050, 16, 22050 * 2, 1000), "past the end"},
        Broken{"compressed WAV", wav(2, 1, 22050, 4, 100, 100), "not supported"},
        Broken{"no channels", wav(1, 0, 22050, 16, 100, 100), "impossible"},
        Broken{"odd bit depth", wav(1, 1, 22050, 12, 100, 100), "impossible"},
        Broken{"no data chunk", wav(1, 1, 22050, 16, 0, 0).substr(0, 36), "no data chunk"},
        Broken{"broken Ogg page", std::string("OggS\0\0garbage", 13), "broken first page"},
        Broken{"Ogg of video", oggPage(0, 1, "\x80theora and more bytes here"), "neither Vorbis nor Opus"},
        Broken{"Ogg with headers only", sine(1.0, 22050).substr(0, 120), "no audio pages"}));
