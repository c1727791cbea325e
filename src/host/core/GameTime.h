#pragma once
#include <cstdint>

namespace host {

// Frame time, the fixed physics step, the game clock and the global time scale.
// Inside physics-step hooks delta() is the step length, elsewhere the scaled frame time.
class GameTime {
public:
    float delta() const { return inPhysicsStep_ ? fixedStep_ : delta_; }
    float frameDelta() const { return delta_; }
    float unscaledDelta() const { return unscaledDelta_; }
    float fixedStep() const { return fixedStep_; }
    // Seconds of game time since the app started (stands still while the scale is 0).
    double now() const { return now_; }
    // Seconds of real time since the app started.
    double realNow() const { return realNow_; }
    float scale() const { return scale_; }
    // 0 freezes everything that advances by time, physics included; 1 is normal speed.
    void setScale(float s) { scale_ = s < 0 ? 0 : s; }
    std::uint64_t frame() const { return frame_; }
    bool inPhysicsStep() const { return inPhysicsStep_; }
    // How far the game clock is between the last physics step and the next (0..1), for
    // drawing bodies smoothly between steps.
    float stepFraction() const { return stepFraction_; }
    // How far the game clock has been moved in all (a recorded run starts it again at 0):
    // a wait that began before a move adds the move to its end.
    double moved() const { return moved_; }

private:
    friend class App;
    float delta_ = 0;
    float unscaledDelta_ = 0;
    float fixedStep_ = 0.02f;
    double now_ = 0;
    double realNow_ = 0;
    float scale_ = 1;
    std::uint64_t frame_ = 0;
    bool inPhysicsStep_ = false;
    float stepFraction_ = 0;
    double moved_ = 0;
};

}  // namespace host
