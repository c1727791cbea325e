#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace sound {

// 16-bit sound read back for measuring, as samples in -1..1 (channels interleaved).
struct Pcm {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;
};

// A 16-bit PCM WAV file, or headerless 16-bit stereo at 44.1 kHz (what the game's mix
// capture and SDL's disk driver write) for any other name. False with a reason.
bool readPcm16(std::string_view bytes, bool wav, Pcm& out, std::string& error);

}  // namespace sound
