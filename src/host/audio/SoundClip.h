#pragma once
#include <memory>
#include <string>

#include "host/audio/SoundFileInfo.h"
#include "host/core/Fields.h"

namespace host {

// A sound file read into memory: what the clip library keeps, once per file.
struct ClipData {
    std::string name;  // as the data named it: "sounds/jump"
    std::string file;  // the asset it came from: "sounds/jump.wav"
    SoundFileInfo info;
    std::string bytes;
};

// A sound the game can hold in a field and hand to a sound source. In data a clip is its
// asset name without the extension ("sounds/jump", "music/menu"); the .wav or .ogg file is
// found in the asset folders. Copies share the one loaded file.
class SoundClip {
public:
    SoundClip() = default;
    explicit SoundClip(std::shared_ptr<const ClipData> data) : data_(std::move(data)) {}

    explicit operator bool() const { return data_ != nullptr; }
    const std::string& name() const;
    // Seconds of sound, from the file's header.
    double duration() const { return data_ ? data_->info.duration() : 0.0; }
    const ClipData* data() const { return data_.get(); }
    const std::shared_ptr<const ClipData>& shared() const { return data_; }
    bool operator==(const SoundClip& o) const { return data_ == o.data_; }

private:
    std::shared_ptr<const ClipData> data_;
};

template <>
struct FieldReader<SoundClip> {
    static constexpr const char* kind = "a sound name (\"sounds/jump\")";
    static std::string read(const DataValue& v, SoundClip& out, BindContext& ctx);
};

}  // namespace host
