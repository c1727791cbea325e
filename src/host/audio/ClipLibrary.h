#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "host/audio/SoundClip.h"

namespace host {

class Assets;

// Loads each sound file once and hands out clips that share it. One per app (the audio
// service owns it), so nothing outlives the game that loaded it.
class ClipLibrary {
public:
    explicit ClipLibrary(const Assets& assets) : assets_(&assets) {}

    // The clip named `name` ("sounds/jump", or with its extension). An empty clip and a
    // message naming the file when it is missing or broken.
    SoundClip load(std::string_view name, std::string& error);
    // Files read so far.
    std::size_t size() const { return byFile_.size(); }

    // Without a library: reads the file every time (the data check, tests without sound).
    static SoundClip loadUncached(const Assets& assets, std::string_view name, std::string& error);

private:
    const Assets* assets_;
    std::map<std::string, std::shared_ptr<const ClipData>, std::less<>> byName_;
    std::map<std::string, std::shared_ptr<const ClipData>, std::less<>> byFile_;
};

}  // namespace host
