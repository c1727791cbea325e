#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Object.h"
#include "host/core/Fields.h"
#include "host/draw/AnimationSet.h"

namespace host {

class Animations;

// Plays one named state of its animation at a time on its object and the objects below
// it. A state that loops starts over at its end; one that does not holds its last values
// and stops writing them, so game code may change them afterwards. Switching the player
// on (at the start, or enabling it or its object again) plays the default state from the
// beginning; switching it off freezes it where it is.
class AnimationPlayer : public Component {
public:
    static void describe(Fields<AnimationPlayer>& f) {
        f.property("Animation", &AnimationPlayer::setAnimation);
        f.property("UnscaledTime", &AnimationPlayer::setUnscaledTime);
    }

    const AnimationSetPtr& animation() const { return set_; }
    // Stops the current state.
    void setAnimation(AnimationSetPtr set);

    // Starts the state from its beginning, also when it is playing already. The first
    // frame it shows is the state at time 0. False (and a log line, once for repeated asks
    // of the same name) if there is no such state.
    bool play(std::string_view state);
    bool hasState(std::string_view state) const { return set_ && set_->find(state); }
    // Empty when nothing has been played.
    const std::string& stateName() const;
    // Seconds since the state started (not wrapped by looping).
    float elapsed() const { return elapsed_; }
    // A state is running and has not reached the end of a hold.
    bool isPlaying() const { return state_ && !finished_; }

    // Moves with the real clock instead of game time (keeps playing while the game is paused).
    bool unscaledTime() const { return unscaled_; }
    void setUnscaledTime(bool on) { unscaled_ = on; }

    // Moves the state on by `seconds` and writes its values (the animation service calls
    // this once a frame for running players).
    void advance(float seconds);

    void onAdded() override;
    void onRemoved() override;
    void onRunningChanged(bool running) override;

private:
    void apply();
    Object* target(std::size_t track);
    void playDefault();

    AnimationSetPtr set_;
    const AnimationState* state_ = nullptr;
    float elapsed_ = 0;
    bool fresh_ = false;
    bool finished_ = false;
    bool unscaled_ = false;
    std::vector<ObjectRef> targets_;
    std::vector<bool> missingTold_;
    // The unknown state last asked for: game code that plays a state every frame gets its
    // log line once, and again only after it has asked for another.
    std::optional<std::string> unknownTold_;
    Animations* service_ = nullptr;
};

}  // namespace host
