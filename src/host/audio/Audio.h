#pragma once
#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/audio/ClipLibrary.h"
#include "host/audio/SoundClip.h"
#include "host/core/Component.h"
#include "host/core/Service.h"

namespace host {

class App;
class MixerDevice;
class SoundSource;

// The sound of the game: the clip library, the master volume, the effect channels and the
// music stream, on SDL_mixer when a device opens. Without one (a headless run, no sound
// card) everything works the same, silently: sources start, stop and run out on the
// clock, channels are handed out and taken back, volumes are kept.
class Audio : public Service {
public:
    struct Options {
        // Try to open the sound device; false runs silent from the start.
        bool openDevice = false;
        // Effects that can sound at once; one more steals the channel of the oldest.
        int channels = 32;
    };
    // The setting that names a file to capture the mix into instead of playing it (a
    // run's settings.json: {"audio": {"mixCapture": "mix.raw"}}): the game's final mix as
    // raw 16-bit stereo at 44.1 kHz, made frame by frame on the app's clock, so a run with
    // a fixed frame time gives the same file however fast the machine is.
    static constexpr const char* kCaptureSetting = "audio.mixCapture";

    explicit Audio(App& app) : Audio(app, Options{}) {}
    Audio(App& app, Options options);
    ~Audio() override;

    bool deviceOpen() const { return device_ != nullptr; }
    // Stereo frames written to the capture file so far (0 without a capture).
    std::uint64_t capturedFrames() const { return captured_; }

    // Scales every source, music included. Clamped to 0..1 (not a number counts as 0).
    void setMasterVolume(float volume);
    float masterVolume() const { return master_; }
    // Scale the sources marked as music, and all the others, under the master volume, so
    // a player can quieten the soundtrack and keep the effects. Clamped like the master.
    void setMusicVolume(float volume);
    float musicVolume() const { return musicVolume_; }
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effectsVolume_; }

    // A clip by its asset name ("sounds/jump"), loaded once; empty with `error` naming the
    // file when it is missing or broken.
    SoundClip loadClip(std::string_view name, std::string& error) { return library_.load(name, error); }
    ClipLibrary& clips() { return library_; }

    int channelCount() const { return static_cast<int>(channels_.size()); }
    int channelsInUse() const;
    // The source that has the music stream, null when no music plays.
    SoundSource* musicSource() const;
    // What a source sounds at: its own volume times its group's (music or effects) times
    // the master volume.
    float outputVolume(const SoundSource& source) const;
    // What the opened mixer holds for the music stream, 0..1; -1 when silent.
    float deviceMusicVolume() const;

    void frameBegin() override { startPendingSounds(); }
    // Sounds hold while the app is in the background; their clocks (the app's real-time
    // clock, which stands still then) hold with them.
    void appSuspended() override;
    void appResumed() override;
    void draw() override;

private:
    friend class SoundSource;
    void started(SoundSource& source);
    void stopped(SoundSource& source);
    void volumeChanged(SoundSource& source);
    int claimChannel(SoundSource& source);
    bool ownsChannel(const SoundSource& source, int channel) const;
    // Sounds start on the device here, not inside play(): a scene that fails to build, or
    // a sound stopped in the frame it started, never reaches the speakers, and six plays
    // of one source in a frame start it once.
    void startPendingSounds();
    void reportFailure(const SoundSource& source, const std::string& error);
    // Hands the output volumes to the device after one of the three volumes changed.
    void applyVolumes();
    // Makes the mix up to the app's real-time clock and writes it to the capture file.
    void captureUpTo(double seconds);

    App& app_;
    Options options_;
    ClipLibrary library_;
    std::unique_ptr<MixerDevice> device_;
    float master_ = 1;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    std::vector<Ref<SoundSource>> channels_;
    Ref<SoundSource> music_;
    std::vector<Ref<SoundSource>> pending_;
    std::set<const ClipData*> reported_;
    std::unique_ptr<std::ofstream> capture_;
    std::uint64_t captured_ = 0;
    std::vector<std::int16_t> captureBuffer_;
};

}  // namespace host
