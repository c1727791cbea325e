#pragma once
#include <map>
#include <memory>
#include <string>

#include "host/audio/SoundClip.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace host {

// The opened sound output, on SDL_mixer: numbered effect channels and the one music
// stream. Clips are decoded on first use and kept until the device closes. Host-internal:
// only the audio service talks to it.
class MixerDevice {
public:
    // The default output with `channels` effect channels; null and a reason when there is
    // no sound device.
    static std::unique_ptr<MixerDevice> open(int channels, std::string& error);
    ~MixerDevice();
    MixerDevice(const MixerDevice&) = delete;
    MixerDevice& operator=(const MixerDevice&) = delete;

    // Volumes are 0..1, already scaled by the master volume.
    bool playEffect(int channel, const std::shared_ptr<const ClipData>& clip, float volume, bool loop,
                    std::string& error);
    void stopEffect(int channel);
    void setEffectVolume(int channel, float volume);
    bool playMusic(const std::shared_ptr<const ClipData>& clip, float volume, bool loop, std::string& error);
    void stopMusic();
    void setMusicVolume(float volume);
    // Holds every channel and the music where they are (the app went to the background).
    void pauseAll();
    void resumeAll();

    // What the mixer itself holds, 0..1.
    float effectVolume(int channel) const;
    float musicVolume() const;
    int channels() const { return channels_; }

private:
    MixerDevice() = default;
    struct Decoded {
        std::shared_ptr<const ClipData> clip;  // keeps the bytes a music stream reads from
        Mix_Chunk* chunk = nullptr;
        _Mix_Music* music = nullptr;
    };
    Decoded& entry(const std::shared_ptr<const ClipData>& clip);

    int channels_ = 0;
    std::map<const ClipData*, Decoded> decoded_;
};

}  // namespace host
