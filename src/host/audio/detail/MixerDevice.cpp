#include "host/audio/detail/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace host {

namespace {

int mixerLevel(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

constexpr std::size_t kBytesPerFrame = 2 * sizeof(std::int16_t);

}  // namespace

std::unique_ptr<MixerDevice> MixerDevice::open(int channels, std::string& error) {
    return openMixer(channels, false, error);
}

std::unique_ptr<MixerDevice> MixerDevice::openCapture(int channels, std::string& error) {
    // The capture never reaches a speaker: the silent driver, whatever the environment
    // asks for, so a recording run does not also play on the machine it runs on.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    auto device = openMixer(channels, true, error);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    return device;
}

std::unique_ptr<MixerDevice> MixerDevice::openMixer(int channels, bool capture, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);
    // 44.1 kHz 16-bit stereo exactly (SDL converts if the card wants otherwise): our own
    // effect mix reads the decoded clips in that form. A short buffer: effects must
    // answer a tap at once.
    if (Mix_OpenAudioDevice(EffectMix::kRate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
        error = std::string("no sound device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerDevice> device(new MixerDevice(std::max(1, channels), capture));
    // SDL_mixer's own channels stay unused: it would clamp at each one it adds.
    Mix_AllocateChannels(0);
    if (!capture) Mix_SetPostMix(&MixerDevice::postMix, device.get());
    return device;
}

MixerDevice::~MixerDevice() {
    // The sound thread lets go of the effects before their samples are freed.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltMusic();
    effects_.stopAll();
    for (auto& [key, d] : decoded_) {
        if (d.chunk) Mix_FreeChunk(d.chunk);
        if (d.music) Mix_FreeMusic(d.music);
    }
    decoded_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerDevice::postMix(void* self, unsigned char* stream, int bytes) {
    // SDL_mixer has put the music in; the effects go over it here, on the sound thread.
    auto* device = static_cast<MixerDevice*>(self);
    std::size_t frames = static_cast<std::size_t>(std::max(0, bytes)) / kBytesPerFrame;
    device->effects_.mixInto(reinterpret_cast<std::int16_t*>(stream), frames);
}

MixerDevice::Decoded& MixerDevice::entry(const std::shared_ptr<const ClipData>& clip) {
    Decoded& d = decoded_[clip.get()];
    if (!d.clip) d.clip = clip;
    return d;
}

Mix_Chunk* MixerDevice::chunkOf(const std::shared_ptr<const ClipData>& clip, std::string& error) {
    Decoded& d = entry(clip);
    if (!d.chunk) {
        SDL_RWops* rw = SDL_RWFromConstMem(clip->bytes.data(), static_cast<int>(clip->bytes.size()));
        d.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!d.chunk) error = "sound file " + clip->file + " cannot be decoded: " + Mix_GetError();
    }
    return d.chunk;
}

bool MixerDevice::playEffect(int channel, const std::shared_ptr<const ClipData>& clip, float volume, bool loop,
                             std::string& error) {
    if (!clip || channel < 0 || channel >= channels()) return false;
    Mix_Chunk* chunk = chunkOf(clip, error);
    if (!chunk) return false;
    effects_.play(channel, reinterpret_cast<const std::int16_t*>(chunk->abuf), chunk->alen / kBytesPerFrame,
                  std::clamp(volume, 0.0f, 1.0f), loop);
    return true;
}

void MixerDevice::stopEffect(int channel) { effects_.stop(channel); }

void MixerDevice::setEffectVolume(int channel, float volume) {
    effects_.setVolume(channel, std::clamp(volume, 0.0f, 1.0f));
}

bool MixerDevice::playMusic(const std::shared_ptr<const ClipData>& clip, float volume, bool loop, std::string& error) {
    if (!clip) return false;
    if (capture_) {
        // Decoded whole: a stream would be read by the sound thread in real time.
        Mix_Chunk* chunk = chunkOf(clip, error);
        if (!chunk) return false;
        music_ = CapturedMusic{chunk, 0, loop, mixerLevel(volume), false};
        return true;
    }
    Decoded& d = entry(clip);
    if (!d.music) {
        // The stream reads the bytes while it plays; the entry keeps them alive.
        SDL_RWops* rw = SDL_RWFromConstMem(clip->bytes.data(), static_cast<int>(clip->bytes.size()));
        d.music = rw ? Mix_LoadMUS_RW(rw, 1) : nullptr;
        if (!d.music) {
            error = "sound file " + clip->file + " cannot be decoded: " + Mix_GetError();
            return false;
        }
    }
    Mix_VolumeMusic(mixerLevel(volume));
    if (Mix_PlayMusic(d.music, loop ? -1 : 0) != 0) {
        error = "sound file " + clip->file + " cannot be played: " + Mix_GetError();
        return false;
    }
    return true;
}

void MixerDevice::stopMusic() {
    if (capture_)
        music_.chunk = nullptr;
    else
        Mix_HaltMusic();
}

void MixerDevice::pauseAll() {
    effects_.setPaused(true);
    music_.paused = true;
    Mix_PauseMusic();
}

void MixerDevice::resumeAll() {
    effects_.setPaused(false);
    music_.paused = false;
    Mix_ResumeMusic();
}

void MixerDevice::setMusicVolume(float volume) {
    if (capture_)
        music_.level = mixerLevel(volume);
    else
        Mix_VolumeMusic(mixerLevel(volume));
}

float MixerDevice::effectVolume(int channel) const { return effects_.volume(channel); }

float MixerDevice::musicVolume() const {
    int level = capture_ ? music_.level : Mix_VolumeMusic(-1);
    return static_cast<float>(level) / MIX_MAX_VOLUME;
}

void MixerDevice::render(std::int16_t* out, std::size_t frameCount) {
    if (!capture_) return;
    std::memset(out, 0, frameCount * kBytesPerFrame);
    // The music as SDL_mixer would lay it down: scaled by its level out of 128.
    std::size_t done = 0;
    while (music_.chunk && !music_.paused && done < frameCount) {
        const auto* src = reinterpret_cast<const std::int16_t*>(music_.chunk->abuf);
        std::size_t total = music_.chunk->alen / kBytesPerFrame;
        if (total == 0) {
            music_.chunk = nullptr;
            break;
        }
        std::size_t n = std::min(frameCount - done, total - music_.position);
        for (std::size_t k = 0; k < n * 2; ++k)
            out[done * 2 + k] = static_cast<std::int16_t>(src[music_.position * 2 + k] * music_.level / MIX_MAX_VOLUME);
        done += n;
        music_.position += n;
        if (music_.position >= total) {
            music_.position = 0;
            if (!music_.loop) music_.chunk = nullptr;
        }
    }
    effects_.mixInto(out, frameCount);
}

}  // namespace host
