#include "host/audio/detail/MixerDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace host {

namespace {

int mixerLevel(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<MixerDevice> MixerDevice::open(int channels, std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no audio: ") + SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_OPUS);
    // 44.1 kHz stereo with a short buffer: effects must answer a tap at once.
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        error = std::string("no sound device: ") + Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<MixerDevice> device(new MixerDevice());
    device->channels_ = Mix_AllocateChannels(std::max(1, channels));
    Mix_Volume(-1, MIX_MAX_VOLUME);
    return device;
}

MixerDevice::~MixerDevice() {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [key, d] : decoded_) {
        if (d.chunk) Mix_FreeChunk(d.chunk);
        if (d.music) Mix_FreeMusic(d.music);
    }
    decoded_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

MixerDevice::Decoded& MixerDevice::entry(const std::shared_ptr<const ClipData>& clip) {
    Decoded& d = decoded_[clip.get()];
    if (!d.clip) d.clip = clip;
    return d;
}

bool MixerDevice::playEffect(int channel, const std::shared_ptr<const ClipData>& clip, float volume, bool loop,
                             std::string& error) {
    if (!clip || channel < 0 || channel >= channels_) return false;
    Decoded& d = entry(clip);
    if (!d.chunk) {
        SDL_RWops* rw = SDL_RWFromConstMem(clip->bytes.data(), static_cast<int>(clip->bytes.size()));
        d.chunk = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!d.chunk) {
            error = "sound file " + clip->file + " cannot be decoded: " + Mix_GetError();
            return false;
        }
    }
    Mix_Volume(channel, mixerLevel(volume));
    if (Mix_PlayChannel(channel, d.chunk, loop ? -1 : 0) < 0) {
        error = "sound file " + clip->file + " cannot be played: " + Mix_GetError();
        return false;
    }
    return true;
}

void MixerDevice::stopEffect(int channel) {
    if (channel >= 0 && channel < channels_) Mix_HaltChannel(channel);
}

void MixerDevice::setEffectVolume(int channel, float volume) {
    if (channel >= 0 && channel < channels_) Mix_Volume(channel, mixerLevel(volume));
}

bool MixerDevice::playMusic(const std::shared_ptr<const ClipData>& clip, float volume, bool loop, std::string& error) {
    if (!clip) return false;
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

void MixerDevice::stopMusic() { Mix_HaltMusic(); }

void MixerDevice::pauseAll() {
    Mix_Pause(-1);
    Mix_PauseMusic();
}

void MixerDevice::resumeAll() {
    Mix_Resume(-1);
    Mix_ResumeMusic();
}

void MixerDevice::setMusicVolume(float volume) { Mix_VolumeMusic(mixerLevel(volume)); }

float MixerDevice::effectVolume(int channel) const {
    if (channel < 0 || channel >= channels_) return 0;
    return static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
}

float MixerDevice::musicVolume() const { return static_cast<float>(Mix_VolumeMusic(-1)) / MIX_MAX_VOLUME; }

}  // namespace host
