#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace host {

enum class SoundFormat { Wav, OggVorbis, OggOpus };

// What the header of a sound file says: enough to know the clip's length without an
// audio device, and to refuse a broken file with a reason before anything tries to
// decode it.
struct SoundFileInfo {
    SoundFormat format = SoundFormat::Wav;
    int sampleRate = 0;
    int channels = 0;
    std::int64_t frames = 0;  // samples per channel
    double duration() const { return sampleRate > 0 ? static_cast<double>(frames) / sampleRate : 0.0; }
};

// Reads a WAV (PCM or float) or Ogg (Vorbis or Opus) file held in memory. On failure
// returns false and says what is wrong with it in `error`.
bool inspectSoundFile(std::string_view bytes, SoundFileInfo& info, std::string& error);

}  // namespace host
