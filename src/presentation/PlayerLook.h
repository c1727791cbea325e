#pragma once
#include <vector>

#include "host/core/Behaviour.h"
#include "host/draw/Picture.h"
#include "host/draw/SpriteRenderer.h"
#include "host/physics/Body.h"

namespace player {
class PlayerController;
}

namespace presentation {

// Picks the player's picture each frame from what the body does: standing, running,
// rising, falling or sliding, and faces the picture the way the player runs. A player
// brought down (no health left, no revive under way) falls: the `Dead` frames play once
// and the last one stays. It only
// looks: the player's transform (and so its facing by the keys) is left alone.
class PlayerLook : public host::Behaviour {
public:
    std::vector<host::Picture> Idle;
    std::vector<host::Picture> Run;
    host::Picture Jump, Fall, Slide;
    std::vector<host::Picture> Dead;
    float IdleFrameSeconds = 0.2f;
    float DeadFrameSeconds = 0.18f;
    float RunFrameSeconds = 0.08f;
    // Below this horizontal speed the player counts as standing.
    float RunSpeed = 0.3f;

    static void describe(host::Fields<PlayerLook>& f) {
        f.field("Idle", &PlayerLook::Idle);
        f.field("Run", &PlayerLook::Run);
        f.field("Jump", &PlayerLook::Jump);
        f.field("Fall", &PlayerLook::Fall);
        f.field("Slide", &PlayerLook::Slide);
        f.field("Dead", &PlayerLook::Dead);
        f.field("DeadFrameSeconds", &PlayerLook::DeadFrameSeconds);
        f.field("IdleFrameSeconds", &PlayerLook::IdleFrameSeconds);
        f.field("RunFrameSeconds", &PlayerLook::RunFrameSeconds);
        f.field("RunSpeed", &PlayerLook::RunSpeed);
    }

    enum class Pose { Idle, Run, Jump, Fall, Slide, Dead };
    static Pose poseFor(bool fallen, bool grounded, bool sliding, host::Vec2 velocity, float runSpeed);

    void start() override;
    void lateUpdate() override;

    Pose pose() const { return pose_; }

private:
    host::Ref<host::SpriteRenderer> sr_;
    host::Ref<host::Body> body_;
    host::Ref<player::PlayerController> controller_;
    Pose pose_ = Pose::Idle;
    float clock_ = 0;
};

}  // namespace presentation
