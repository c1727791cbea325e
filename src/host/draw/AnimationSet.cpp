/*
 * Reads animation sets from data and evaluates them over time. The field reader takes a file name
 * or an inline object, and readAnimationSet works down through states and tracks to single keys.
 * The readers return an error text, empty on success; the first error ends the read, and callers
 * put the state, track or key in front of it on the way up. Playback then uses timeAt() to turn
 * elapsed seconds into a time within the state and sample() to get a track's value there, which
 * relies on the key order that reading enforces.
 */
#include "host/draw/AnimationSet.h"

#include <algorithm>
#include <cmath>

#include "host/core/App.h"
#include "host/data/Json.h"
#include "host/draw/Animations.h"

namespace host {

namespace {

// Seconds a picture stays when neither the state nor the frame gives a time, which makes ten
// pictures a second.
constexpr float kDefaultFrameTime = 0.1f;

// NaN has to be refused here: it compares false with everything, so it would slip through the
// range and order checks on key times.
bool isFinite(const DataValue& v) { return v.isNumber() && std::isfinite(v.asNumber()); }

// Names only the first unknown key. Callers make sure that `v` is an object before they ask.
std::string unknownMembers(const DataValue& v, std::initializer_list<std::string_view> known) {
    for (const auto& [key, value] : v.members())
        if (!isCommentKey(key) && std::find(known.begin(), known.end(), key) == known.end())
            return "unknown entry '" + key + "'";
    return {};
}

// Takes a null pointer too, so a missing "property" gets the same message as a wrong one.
std::string readProperty(const DataValue* v, AnimationTrack& track) {
    static const std::pair<const char*, AnimatedProperty> kNames[] = {
        {"position", AnimatedProperty::Position}, {"scale", AnimatedProperty::Scale},
        {"rotation", AnimatedProperty::Rotation}, {"color", AnimatedProperty::Color},
        {"active", AnimatedProperty::Active},     {"picture", AnimatedProperty::Picture}};
    if (v && v->isString())
        for (const auto& [name, p] : kNames)
            if (v->asString() == name) {
                track.property = p;
                return {};
            }
    return "\"property\" must be position, scale, rotation, color, active or picture";
}

// Needs track.property to be set, since that decides which form the value must have. It also sets
// track.components to the count of numbers in a key.
std::string readValue(const DataValue& v, AnimationTrack& track, AnimationKey& key, BindContext& ctx) {
    switch (track.property) {
    case AnimatedProperty::Position:
    case AnimatedProperty::Scale: {
        if (!v.isArray() || v.items().size() < 2 || v.items().size() > 3 ||
            !std::all_of(v.items().begin(), v.items().end(), isFinite))
            return "expected [x, y] or [x, y, z], got " + v.describe();
        int n = static_cast<int>(v.items().size());
        // `components` is 0 until the first key sets it, so [1, 2] followed by [1, 2, 3] is
        // refused. Mixed keys would blend a given z with the 0 of a key that has none.
        if (track.components && track.components != n) return "every key of a track gives the same number of values";
        track.components = n;
        for (int i = 0; i < n; ++i) key.value[i] = static_cast<float>(v.items()[static_cast<std::size_t>(i)].asNumber());
        return {};
    }
    case AnimatedProperty::Rotation:
        if (!isFinite(v)) return "expected degrees, got " + v.describe();
        track.components = 1;
        key.value[0] = static_cast<float>(v.asNumber());
        return {};
    case AnimatedProperty::Color: {
        Color c;
        std::string err = FieldReader<Color>::read(v, c, ctx);
        if (!err.empty()) return err;
        track.components = 4;
        key.value[0] = c.r;
        key.value[1] = c.g;
        key.value[2] = c.b;
        key.value[3] = c.a;
        return {};
    }
    case AnimatedProperty::Active:
        if (!v.isBool()) return "expected true or false, got " + v.describe();
        track.components = 1;
        key.value[0] = v.asBool() ? 1.0f : 0.0f;
        return {};
    case AnimatedProperty::Picture:
        // A picture key has no numbers; its value travels in key.picture.
        track.components = 0;
        return FieldReader<Picture>::read(v, key.picture, ctx);
    }
    return {};
}

std::string readTrack(const DataValue& v, BindContext& ctx, AnimationTrack& track) {
    if (!v.isObject()) return "expected an object";
    if (auto err = unknownMembers(v, {"target", "property", "interpolation", "keys"}); !err.empty()) return err;
    if (const DataValue* t = v.find("target")) {
        if (!t->isString()) return "\"target\" must be an object path";
        track.target = t->asString();
    }
    // Must come before the keys are read, because readValue depends on it. Looking members up by
    // name makes their order in the data irrelevant.
    if (auto err = readProperty(v.find("property"), track); !err.empty()) return err;
    if (const DataValue* i = v.find("interpolation")) {
        if (!i->isString() || (i->asString() != "linear" && i->asString() != "step"))
            return "\"interpolation\" must be linear or step";
        track.step = i->asString() == "step";
    }
    // Comes after "interpolation" and overrules it: there is nothing halfway between two pictures
    // or between on and off.
    if (track.property == AnimatedProperty::Active || track.property == AnimatedProperty::Picture) track.step = true;
    const DataValue* keys = v.find("keys");
    if (!keys || !keys->isArray() || keys->items().empty()) return "\"keys\" must be a list of [time, value]";
    for (std::size_t i = 0; i < keys->items().size(); ++i) {
        const DataValue& k = keys->items()[i];
        std::string where = "key " + std::to_string(i + 1) + ": ";
        if (!k.isArray() || k.items().size() != 2 || !isFinite(k.items()[0]) || k.items()[0].asNumber() < 0)
            return where + "expected [time, value] with a time of 0 or more";
        AnimationKey key;
        key.time = static_cast<float>(k.items()[0].asNumber());
        // Equal times are allowed and make a jump. With keys at 0, 1, 1 and 2, the value moves
        // towards the second key until 1 and goes on from the third.
        if (!track.keys.empty() && key.time < track.keys.back().time) return where + "keys must be in time order";
        if (auto err = readValue(k.items()[1], track, key, ctx); !err.empty()) return where + err;
        track.keys.push_back(std::move(key));
    }
    return {};
}

// "frames" is the short form of a picture track on the player's own object.
std::string readFrames(const DataValue& frames, float frameTime, BindContext& ctx, AnimationTrack& track, float& end) {
    // Each key starts where the frame before it ends. With a frameTime of 0.1 and a second frame
    // that has "time": 0.3, three frames get keys at 0, 0.1 and 0.4, and `end` is 0.5.
    if (!frames.isArray() || frames.items().empty()) return "\"frames\" must be a list of pictures";
    track.property = AnimatedProperty::Picture;
    track.step = true;
    float t = 0;
    for (std::size_t i = 0; i < frames.items().size(); ++i) {
        const DataValue& f = frames.items()[i];
        std::string where = "frame " + std::to_string(i + 1) + ": ";
        AnimationKey key;
        key.time = t;
        float duration = frameTime;
        // A plain entry is the picture itself; the object form redirects this pointer to its
        // "picture" member.
        const DataValue* picture = &f;
        if (f.isObject()) {
            if (auto err = unknownMembers(f, {"picture", "time"}); !err.empty()) return where + err;
            picture = f.find("picture");
            if (const DataValue* d = f.find("time")) {
                if (!isFinite(*d) || !(d->asNumber() > 0)) return where + "\"time\" must be above 0";
                duration = static_cast<float>(d->asNumber());
            }
            if (!picture) return where + "expected {\"picture\": name, \"time\": seconds}";
        }
        if (auto err = FieldReader<Picture>::read(*picture, key.picture, ctx); !err.empty()) return where + err;
        track.keys.push_back(std::move(key));
        t += duration;
    }
    // The end lies one duration after the last key. If it were the last key's own time, a looping
    // state would wrap at that moment and never show the last picture.
    end = t;
    return {};
}

std::string readState(const std::string& name, const DataValue& v, BindContext& ctx, AnimationState& state) {
    if (!v.isObject()) return "expected an object";
    if (auto err = unknownMembers(v, {"loop", "length", "frames", "frameTime", "tracks"}); !err.empty()) return err;
    state.name = name;
    if (const DataValue* l = v.find("loop")) {
        if (!l->isBool()) return "\"loop\" must be true or false";
        state.loop = l->asBool();
    }
    float end = 0;
    float frameTime = kDefaultFrameTime;
    // Read before "frames", which needs it for each frame without a time of its own.
    if (const DataValue* ft = v.find("frameTime")) {
        if (!isFinite(*ft) || !(ft->asNumber() > 0)) return "\"frameTime\" must be a number above 0";
        frameTime = static_cast<float>(ft->asNumber());
    }
    if (const DataValue* frames = v.find("frames")) {
        AnimationTrack track;
        if (auto err = readFrames(*frames, frameTime, ctx, track, end); !err.empty()) return err;
        state.tracks.push_back(std::move(track));
    }
    if (const DataValue* tracks = v.find("tracks")) {
        if (!tracks->isArray()) return "\"tracks\" must be a list";
        for (std::size_t i = 0; i < tracks->items().size(); ++i) {
            AnimationTrack track;
            if (auto err = readTrack(tracks->items()[i], ctx, track); !err.empty())
                return "track " + std::to_string(i + 1) + ": " + err;
            // back() is valid because readTrack refuses an empty key list. The state lasts until
            // its latest track ends.
            end = std::max(end, track.keys.back().time);
            state.tracks.push_back(std::move(track));
        }
    }
    // A given length replaces the computed one. With the last key at 1 and a length of 1.5, a loop
    // holds the last values for half a second before it restarts; a shorter length cuts off the
    // keys beyond it.
    if (const DataValue* l = v.find("length")) {
        if (!isFinite(*l) || l->asNumber() < 0) return "\"length\" must be 0 or more seconds";
        end = static_cast<float>(l->asNumber());
    }
    state.length = end;
    return {};
}

}  // namespace

AnimationKey AnimationTrack::sample(float time) const {
    if (keys.empty()) return {};
    if (time <= keys.front().time) return keys.front();
    if (time >= keys.back().time) return keys.back();
    // Finds the first key strictly after `time`. The two returns above ensure that there is one
    // and that it is not the first key, so `next - 1` is valid too.
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *next;
    const AnimationKey& a = *(next - 1);
    // The time test also keeps the division below from a span of zero.
    if (step || b.time <= a.time) return a;
    // Between a key of 10 at time 1 and one of 20 at time 3, a `time` of 1.5 gives f = 0.25 and
    // the value 12.5.
    float f = (time - a.time) / (b.time - a.time);
    AnimationKey out = a;
    out.time = time;
    // Blends all four numbers whatever the track's count; those a key does not use are 0 on both
    // sides and stay 0.
    for (int i = 0; i < 4; ++i) out.value[i] = a.value[i] + (b.value[i] - a.value[i]) * f;
    return out;
}

float AnimationState::timeAt(float elapsed) const {
    // Written as negations so that NaN ends up here as well. A length of 0 must not reach fmod,
    // which would give NaN.
    if (!(elapsed > 0) || !(length > 0)) return 0;
    if (!loop) return std::min(elapsed, length);
    // With a length of 2, an elapsed time of 5 gives 1, and exactly 2 is already the start again.
    // Without looping both give 2.
    return std::fmod(elapsed, length);
}

// The result points into `states`, so it is valid only while the set lives and that vector is not
// changed. Of two states with the same name the first one wins.
const AnimationState* AnimationSet::find(std::string_view name) const {
    for (const auto& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

std::string readAnimationSet(const DataValue& v, BindContext& ctx, AnimationSet& out) {
    if (!v.isObject()) return "expected an animation {\"states\": {...}}";
    if (auto err = unknownMembers(v, {"default", "states"}); !err.empty()) return err;
    const DataValue* states = v.find("states");
    // Missing, of the wrong type or holding only notes: each case leaves out.states empty and gets
    // the message below the loop.
    if (states && states->isObject())
        for (const auto& [name, s] : states->members()) {
            if (isCommentKey(name)) continue;
            AnimationState state;
            if (auto err = readState(name, s, ctx, state); !err.empty()) return "state '" + name + "': " + err;
            out.states.push_back(std::move(state));
        }
    if (out.states.empty()) return "\"states\" must be an object of named states";
    if (const DataValue* d = v.find("default")) {
        if (!d->isString()) return "\"default\" must be a state name";
        // Checked after the states are read, since find() needs them. An empty text is accepted
        // and means no default.
        if (!d->asString().empty() && !out.find(d->asString()))
            return "\"default\": no state '" + d->asString() + "'";
        out.defaultState = d->asString();
    }
    return {};
}

std::string FieldReader<AnimationSetPtr>::read(const DataValue& v, AnimationSetPtr& out, BindContext& ctx) {
    // Null or an empty text clears the field and is no error.
    if (v.isNull() || (v.isString() && v.asString().empty())) {
        out.reset();
        return {};
    }
    if (v.isObject()) {
        // An inline set has no name to be cached under, so each read builds its own. `out` is
        // replaced only on success.
        auto set = std::make_shared<AnimationSet>();
        if (auto err = readAnimationSet(v, ctx, *set); !err.empty()) return err;
        out = std::move(set);
        return {};
    }
    if (!v.isString()) return "expected an animation file name or the states inline, got " + v.describe();
    Animations* service = ctx.app().service<Animations>();
    // The service is optional; without it the file is read and parsed on each use.
    if (service)
        if (AnimationSetPtr cached = service->cached(v.asString())) {
            out = std::move(cached);
            return {};
        }
    // "hero" becomes "animations/hero.json". `err` is declared here as well and serves the three
    // steps that follow: reading, parsing and building the set.
    std::string file = "animations/" + v.asString() + ".json", err;
    auto text = ctx.app().assets().read(file, err);
    if (!text) return "no animation '" + v.asString() + "' (" + err + ")";
    DataValue parsed;
    if (!parseJson(*text, parsed, err)) return file + ": " + err;
    auto set = std::make_shared<AnimationSet>();
    if (err = readAnimationSet(parsed, ctx, *set); !err.empty()) return file + ": " + err;
    // Kept only once the whole set has been read, so a file with an error is tried again on the
    // next use.
    if (service) service->keep(v.asString(), set);
    out = std::move(set);
    return {};
}

}  // namespace host
