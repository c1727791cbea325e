#pragma once
#include <string>
#include <vector>

namespace sound {

// Mono samples in -1..1 as a 16-bit PCM WAV file in memory.
std::string encodeWav(const std::vector<float>& samples, int sampleRate);
// Mono samples as an Ogg Vorbis file in memory (`quality` -0.1 .. 1). The stream's
// serial number comes from `seed`, so the same input always gives the same bytes.
std::string encodeOggVorbis(const std::vector<float>& samples, int sampleRate, float quality, unsigned seed);

// Writes all of `bytes` to `path`; false with a reason.
bool writeFile(const std::string& path, const std::string& bytes, std::string& error);

}  // namespace sound
