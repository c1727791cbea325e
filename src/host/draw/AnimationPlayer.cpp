/*
 * Plays keyed states on game objects. play() picks a state from the set and resets the clock,
 * advance() moves the clock, and apply() writes the sampled value of each track to its target.
 * state_ points into the set held by set_, and targets_ and missingTold_ are indexed by the tracks
 * of that state, so these members have to change together.
 */
#include "host/draw/AnimationPlayer.h"

#include "host/core/App.h"
#include "host/draw/Animations.h"
#include "host/draw/PictureDisplay.h"

namespace host {

namespace {
// Goes down one child per part of the path: "Arm/Hand" looks up "Arm", then "Hand" below it. Gives
// null at the first missing child, and `from` itself for an empty path.
Object* below(Object& from, std::string_view path) {
    Object* o = &from;
    std::size_t start = 0;
    while (o && start < path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        o = o->child(path.substr(start, end - start));
        start = end + 1;
    }
    return o;
}
}  // namespace

void AnimationPlayer::setAnimation(AnimationSetPtr set) {
    set_ = std::move(set);
    // The old state belongs to the old set, which may be gone once set_ lets go of it.
    state_ = nullptr;
    elapsed_ = 0;
    finished_ = false;
    targets_.clear();
    unknownTold_.reset();
}

const std::string& AnimationPlayer::stateName() const {
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string none;
    return state_ ? state_->name : none;
}

bool AnimationPlayer::play(std::string_view name) {
    const AnimationState* s = set_ ? set_->find(name) : nullptr;
    // An unknown name leaves the current state playing as before.
    if (!s) {
        if (!unknownTold_ || *unknownTold_ != name)
            app().log().error("no animation state '" + std::string(name) + "' on " + object().path());
        unknownTold_ = std::string(name);
        return false;
    }
    unknownTold_.reset();
    state_ = s;
    elapsed_ = 0;
    fresh_ = true;
    finished_ = false;
    // The entries belong to the tracks of the previous state, so each target is looked up anew.
    targets_.assign(s->tracks.size(), ObjectRef());
    missingTold_.assign(s->tracks.size(), false);
    return true;
}

void AnimationPlayer::advance(float seconds) {
    if (!state_ || finished_) return;
    // The first call after play() ignores `seconds`: two calls with 0.1 leave elapsed_ at 0.1, not
    // 0.2.
    if (fresh_)
        fresh_ = false;
    else if (seconds > 0)
        elapsed_ += seconds;
    apply();
    // Tested after apply(), so that the end values are written once before the player stops.
    if (!state_->loop && elapsed_ >= state_->length) finished_ = true;
}

// Looked up on first use and remembered. While the object is missing, each call searches again, so
// one that appears later is picked up; the error is logged once per track until the next play().
Object* AnimationPlayer::target(std::size_t i) {
    if (Object* o = targets_[i].get()) return o;
    const std::string& path = state_->tracks[i].target;
    Object* o = path.empty() ? &object() : below(object(), path);
    if (!o && !missingTold_[i]) {
        app().log().error("animation state '" + state_->name + "' on " + object().path() + ": no object '" + path + "'");
        missingTold_[i] = true;
    }
    targets_[i].reset(o);
    return o;
}

void AnimationPlayer::apply() {
    const AnimationState& s = *state_;
    float t = s.timeAt(elapsed_);
    // If play() switches the state during the loop, targets_ has been rebuilt for the new one and
    // `i` no longer fits, so the remaining tracks are dropped.
    for (std::size_t i = 0; i < s.tracks.size() && state_ == &s; ++i) {
        const AnimationTrack& track = s.tracks[i];
        Object* o = target(i);
        if (!o) continue;
        AnimationKey k = track.sample(t);
        Transform& tr = o->transform();
        switch (track.property) {
        case AnimatedProperty::Position: {
            Vec3 p = tr.localPosition();
            tr.setLocalPosition({k.value[0], k.value[1], track.components == 3 ? k.value[2] : p.z});
            break;
        }
        case AnimatedProperty::Scale: {
            Vec3 sc = tr.localScale();
            tr.setLocalScale({k.value[0], k.value[1], track.components == 3 ? k.value[2] : sc.z});
            break;
        }
        case AnimatedProperty::Rotation: tr.setLocalRotation(k.value[0]); break;
        case AnimatedProperty::Color:
            // Without a PictureDisplay on the target, colour and picture tracks silently do
            // nothing.
            if (auto* d = o->get<PictureDisplay>()) d->setColor({k.value[0], k.value[1], k.value[2], k.value[3]});
            break;
        case AnimatedProperty::Active: o->setActive(k.value[0] > 0.5f); break;
        case AnimatedProperty::Picture:
            if (auto* d = o->get<PictureDisplay>()) d->setPicture(k.picture);
            break;
        }
    }
}

void AnimationPlayer::playDefault() {
    if (set_ && !set_->defaultState.empty()) play(set_->defaultState);
}

void AnimationPlayer::onAdded() {
    service_ = app().service<Animations>();
    if (service_) service_->add(*this);
    if (running()) playDefault();
}

void AnimationPlayer::onRemoved() {
    // Uses the service remembered in onAdded, so the player leaves the same one it joined.
    if (service_) service_->remove(*this);
    service_ = nullptr;
}

void AnimationPlayer::onRunningChanged(bool running) {
    if (running) playDefault();
}

}  // namespace host
