#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "host/audio/SoundClip.h"
#include "host/audio/detail/EffectMix.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace host {

// The opened sound output, on SDL_mixer: numbered effect channels and the one music
// stream. SDL_mixer decodes the clips (on first use, kept until the device closes) and
// streams the music; the effect channels are mixed into its output by our own EffectMix,
// whose limiter keeps the sum below full scale. Host-internal: only the audio service
// talks to it.
//
// A capture device makes the same mix without a sound card and without a clock: nothing
// is sent anywhere, and render() hands out the next stretch of the mix when the game asks
// for it, so a run's sound follows its own timeline however fast it runs.
class MixerDevice {
public:
    // The default output with `channels` effect channels; null and a reason when there is
    // no sound device.
    static std::unique_ptr<MixerDevice> open(int channels, std::string& error);
    // SDL_mixer on the silent driver, for its decoders only; the mix comes out of render().
    static std::unique_ptr<MixerDevice> openCapture(int channels, std::string& error);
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
    int channels() const { return effects_.channels(); }

    bool capturing() const { return capture_; }
    // A capture device's next `frameCount` stereo frames at EffectMix::kRate: the music,
    // then the effects over it through the limiter. Nothing on a real device (its sound
    // thread takes the mix).
    void render(std::int16_t* out, std::size_t frameCount);

private:
    MixerDevice(int channels, bool capture) : effects_(channels), capture_(capture) {}
    static std::unique_ptr<MixerDevice> openMixer(int channels, bool capture, std::string& error);
    struct Decoded {
        std::shared_ptr<const ClipData> clip;  // keeps the bytes a music stream reads from
        Mix_Chunk* chunk = nullptr;
        _Mix_Music* music = nullptr;
    };
    Decoded& entry(const std::shared_ptr<const ClipData>& clip);
    // The clip decoded whole into the output's format; null with a reason.
    Mix_Chunk* chunkOf(const std::shared_ptr<const ClipData>& clip, std::string& error);
    static void postMix(void* self, unsigned char* stream, int bytes);

    EffectMix effects_;
    bool capture_ = false;
    std::map<const ClipData*, Decoded> decoded_;

    // What a capture device plays on its music stream, decoded whole.
    struct CapturedMusic {
        Mix_Chunk* chunk = nullptr;
        std::size_t position = 0;
        bool loop = false;
        int level = 0;  // 0..MIX_MAX_VOLUME, as SDL_mixer holds it
        bool paused = false;
    } music_;
};

}  // namespace host
