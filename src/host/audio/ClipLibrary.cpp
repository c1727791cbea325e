/*
 * Turns a sound name into clip data that is held in memory and shared by every clip made from it.
 * The name is resolved to an asset file, the file is read, and its header must pass inspection
 * before a clip exists. load() keeps the result under both the name and the file; loadUncached()
 * takes the same steps and keeps nothing. A failure fills `error`, gives an empty clip and is not
 * remembered, so the next request tries the file again.
 */
#include "host/audio/ClipLibrary.h"

#include "host/core/Assets.h"

namespace host {

namespace {

// The match is case-sensitive, and a name that is nothing but an extension does not count as
// having one.
bool hasSoundExtension(std::string_view name) {
    for (std::string_view ext : {".wav", ".ogg", ".opus"})
        if (name.size() > ext.size() && name.substr(name.size() - ext.size()) == ext) return true;
    return false;
}

// The asset file a clip name stands for: the name itself when it has an extension,
// otherwise the .wav, then the .ogg of that name. Empty with `error` when there is none.
std::string resolve(const Assets& assets, std::string_view name, std::string& error) {
    std::string n(name);
    if (n.empty()) {
        error = "no sound named";
        return {};
    }
    if (!Assets::safeRelative(n)) {
        error = "sound '" + n + "': refused path (must be relative, without '..')";
        return {};
    }
    if (hasSoundExtension(n)) {
        if (assets.exists(n)) return n;
        error = "sound '" + n + "': missing file";
        return {};
    }
    // An .opus file is found only when the name spells out its extension.
    for (const char* ext : {".wav", ".ogg"})
        if (assets.exists(n + ext)) return n + ext;
    error = "sound '" + n + "': no file " + n + ".wav or " + n + ".ogg";
    return {};
}

std::shared_ptr<const ClipData> readClip(const Assets& assets, std::string_view name, std::string file,
                                         std::string& error) {
    std::string readError;
    auto bytes = assets.read(file, readError);
    if (!bytes) {
        error = "sound '" + std::string(name) + "': " + readError;
        return nullptr;
    }
    auto data = std::make_shared<ClipData>();
    std::string why;
    if (!inspectSoundFile(*bytes, data->info, why)) {
        error = "sound file " + file + ": " + why;
        return nullptr;
    }
    data->name = std::string(name);
    data->file = std::move(file);
    // The bytes move last, because the inspection above reads them through a view.
    data->bytes = std::move(*bytes);
    return data;
}

}  // namespace

SoundClip ClipLibrary::loadUncached(const Assets& assets, std::string_view name, std::string& error) {
    std::string file = resolve(assets, name, error);
    if (file.empty()) return {};
    return SoundClip(readClip(assets, name, std::move(file), error));
}

SoundClip ClipLibrary::load(std::string_view name, std::string& error) {
    if (auto it = byName_.find(name); it != byName_.end()) return SoundClip(it->second);
    std::string file = resolve(*assets_, name, error);
    if (file.empty()) return {};
    // "sounds/jump" and "sounds/jump.wav" are one file, read once.
    std::shared_ptr<const ClipData> data;
    // The shared data keeps the name it was first loaded under, so a clip asked for later as
    // "sounds/jump.wav" may report "sounds/jump".
    if (auto it = byFile_.find(file); it != byFile_.end()) {
        data = it->second;
    } else {
        data = readClip(*assets_, name, file, error);
        if (!data) return {};
        byFile_.emplace(file, data);
    }
    byName_.emplace(std::string(name), data);
    return SoundClip(std::move(data));
}

}  // namespace host
