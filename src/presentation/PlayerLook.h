#pragma once
#include <vector>

#include "host/core/Behaviour.h"
#include "host/draw/Picture.h"
#include "host/draw/SpriteRenderer.h"
#include "host/physics/Body.h"

namespace presentation {

// Picks the player's picture each frame from what the body does: standing, running,
// rising, falling or sliding, and faces the picture the way the player runs. It only
// looks: the player's transform (and so its facing by the keys) is left alone.
class PlayerLook : public host::Behaviour {
public:
    std::vector<host::Picture> Idle;
    std::vector<host::Picture> Run;
    host::Picture Jump, Fall, Slide;
    float IdleFrameSeconds = 0.2f;
    float RunFrameSeconds = 0.08f;
    // Below this horizontal speed the player counts as standing.
    float RunSpeed = 0.3f;

    static void describe(host::Fields<PlayerLook>& f) {
        f.field("Idle", &PlayerLook::Idle);
        f.field("Run", &PlayerLook::Run);
        f.field("Jump", &PlayerLook::Jump);
        f.field("Fall", &PlayerLook::Fall);
        f.field("Slide", &PlayerLook::Slide);
        f.field("IdleFrameSeconds", &PlayerLook::IdleFrameSeconds);
        f.field("RunFrameSeconds", &PlayerLook::RunFrameSeconds);
        f.field("RunSpeed", &PlayerLook::RunSpeed);
    }

    enum class Pose { Idle, Run, Jump, Fall, Slide };
    static Pose poseFor(bool grounded, bool sliding, host::Vec2 velocity, float runSpeed);

    void start() override;
    void lateUpdate() override;

    Pose pose() const { return pose_; }

private:
    host::Ref<host::SpriteRenderer> sr_;
    host::Ref<host::Body> body_;
    Pose pose_ = Pose::Idle;
    float clock_ = 0;
};

}  // namespace presentation
