#include "host/audio/SoundClip.h"

#include "host/audio/Audio.h"
#include "host/audio/ClipLibrary.h"
#include "host/core/App.h"

namespace host {

const std::string& SoundClip::name() const {
    static const std::string none;
    return data_ ? data_->name : none;
}

std::string FieldReader<SoundClip>::read(const DataValue& v, SoundClip& out, BindContext& ctx) {
    if (v.isNull() || (v.isString() && v.asString().empty())) {
        out = {};
        return {};
    }
    if (!v.isString()) return "expected a sound name, got " + v.describe();
    std::string error;
    App& app = ctx.app();
    // The data check and tests without sound have no audio service: the file is still
    // read and checked, only not kept.
    SoundClip clip = app.service<Audio>() ? app.service<Audio>()->loadClip(v.asString(), error)
                                          : ClipLibrary::loadUncached(app.assets(), v.asString(), error);
    if (!clip) return error;
    out = std::move(clip);
    return {};
}

}  // namespace host
