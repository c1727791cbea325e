#include "host/draw/Animations.h"

#include <algorithm>

#include "host/core/App.h"
#include "host/draw/AnimationPlayer.h"

namespace host {

void Animations::draw() {
    const GameTime& t = app_.time();
    // An animated active flag may switch other players on; none is added or removed here.
    for (std::size_t i = 0; i < players_.size(); ++i) {
        AnimationPlayer* p = players_[i];
        if (p->running()) p->advance(p->unscaledTime() ? t.unscaledDelta() : t.frameDelta());
    }
}

void Animations::add(AnimationPlayer& p) { players_.push_back(&p); }

void Animations::remove(AnimationPlayer& p) { players_.erase(std::remove(players_.begin(), players_.end(), &p), players_.end()); }

AnimationSetPtr Animations::cached(std::string_view file) const {
    auto it = files_.find(file);
    return it == files_.end() ? nullptr : it->second;
}

}  // namespace host
