#include "host/audio/ClipLibrary.h"

#include "host/data/Assets.h"

namespace host {

namespace {

bool hasSoundExtension(std::string_view name) {
    for (std::string_view ext : {".wav", ".ogg", ".opus"})
        if (name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext) return true;
    return false;
}

}  // namespace

SoundClip ClipLibrary::loadUncached(const Assets& assets, std::string_view name, std::string& error) {
    if (name.empty()) {
        error = "no sound named";
        return {};
    }
    if (!Assets::safeRelative(name)) {
        error = "sound '" + std::string(name) + "': refused path (must be relative, without '..')";
        return {};
    }
    std::string file;
    if (hasSoundExtension(name)) {
        if (assets.exists(name)) file = name;
    } else {
        for (std::string_view ext : {".wav", ".ogg"}) {
            std::string candidate = std::string(name) + std::string(ext);
            if (assets.exists(candidate)) {
                file = candidate;
                break;
            }
        }
    }
    if (file.empty()) {
        error = hasSoundExtension(name)
                    ? "sound '" + std::string(name) + "': missing file"
                    : "sound '" + std::string(name) + "': no file " + std::string(name) + ".wav or " +
                          std::string(name) + ".ogg";
        return {};
    }
    std::string readError;
    auto bytes = assets.read(file, readError);
    if (!bytes) {
        error = "sound '" + std::string(name) + "': " + readError;
        return {};
    }
    auto data = std::make_shared<ClipData>();
    std::string why;
    if (!inspectSoundFile(*bytes, data->info, why)) {
        error = "sound file " + file + ": " + why;
        return {};
    }
    data->name = std::string(name);
    data->file = std::move(file);
    data->bytes = std::move(*bytes);
    return SoundClip(std::move(data));
}

SoundClip ClipLibrary::load(std::string_view name, std::string& error) {
    if (auto it = clips_.find(name); it != clips_.end()) return SoundClip(it->second);
    SoundClip clip = loadUncached(*assets_, name, error);
    if (clip) clips_.emplace(std::string(name), clip.shared());
    return clip;
}

}  // namespace host
