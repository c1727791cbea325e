#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Fields.h"
#include "host/draw/Picture.h"

namespace host {

// What a track of an animation state drives on its target object.
enum class AnimatedProperty { Position, Scale, Rotation, Color, Active, Picture };

struct AnimationKey {
    float time = 0;
    float value[4] = {0, 0, 0, 0};  // x y z / r g b a / degrees / 1 for active
    Picture picture;
};

struct AnimationTrack {
    std::string target;  // object path below the player's object; empty: the object itself
    AnimatedProperty property = AnimatedProperty::Position;
    // Each key holds until the next (always so for the active flag and pictures);
    // otherwise values move linearly between keys.
    bool step = false;
    int components = 0;  // numbers per key: 2 or 3 for vectors (2 leaves z alone), 4 colours, 1 otherwise
    std::vector<AnimationKey> keys;  // in time order

    // The value at `time`: the first key before it, the last after it.
    AnimationKey sample(float time) const;
};

struct AnimationState {
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    // Where in the state a player is after `elapsed` seconds: wrapped when it loops, held
    // at the end when not.
    float timeAt(float elapsed) const;
};

// The named states of an animation player, from data.
struct AnimationSet {
    std::string defaultState;  // played when the player is switched on; may be empty
    std::vector<AnimationState> states;
    const AnimationState* find(std::string_view name) const;
};

using AnimationSetPtr = std::shared_ptr<const AnimationSet>;

// Reads an animation set from its data form (README.md, "Drawing and art"). Returns
// an error text naming the state, track and key, empty on success.
std::string readAnimationSet(const DataValue& v, BindContext& ctx, AnimationSet& out);

// An animation set in data is the name of a file in animations/ (without ".json"), or
// the set itself written inline.
template <>
struct FieldReader<AnimationSetPtr> {
    static constexpr const char* kind = "an animation (a file name in animations/ or the states inline)";
    static std::string read(const DataValue& v, AnimationSetPtr& out, BindContext& ctx);
};

}  // namespace host
