/*
 * Chooses the player's pose from velocity, crouched scale, the shared ground flag and health, then
 * sets its picture and mirrors it to match the movement. It reads the state of other behaviours
 * and writes only to the sprite renderer.
 */
#include "presentation/PlayerLook.h"

#include <algorithm>
#include <cmath>

#include "player/FeetDetect.h"
#include "player/PlayerController.h"

namespace presentation {

PlayerLook::Pose PlayerLook::poseFor(bool fallen, bool grounded, bool sliding, host::Vec2 v, float runSpeed) {
    if (fallen) return Pose::Dead;
    // Tested before the ground, so a slide that leaves the ground still shows as a slide.
    if (sliding) return Pose::Slide;
    // A rise of 0.5 or slower already counts as falling, so the pose changes just before the top
    // of the jump.
    if (!grounded) return v.y > 0.5f ? Pose::Jump : Pose::Fall;
    return std::fabs(v.x) > runSpeed ? Pose::Run : Pose::Idle;
}

void PlayerLook::start() {
    sr_ = getComponent<host::SpriteRenderer>();
    body_ = getComponent<host::Body>();
    controller_ = getComponent<player::PlayerController>();
}

void PlayerLook::lateUpdate() {
    host::SpriteRenderer* sr = sr_.get();
    if (!sr) return;
    host::Vec2 v = body_ ? body_->velocity() : host::Vec2{};
    bool sliding = player::PlayerController::sliding(transform());
    const player::PlayerController* controller = controller_.get();
    // Health of 0.5 already counts as fallen. While NoDmgTrue is set, as a completed ad does, the
    // player is shown in the living poses even at low health.
    bool fallen = controller && controller->Health < 1 && !player::PlayerController::NoDmgTrue;
    Pose next = poseFor(fallen, player::FeetDetect::CanShift, sliding, v, RunSpeed);
    if (next != pose_) clock_ = 0;
    pose_ = next;
    clock_ += deltaTime();

    auto cycle = [&](const std::vector<host::Picture>& frames, float seconds) -> host::Picture {
        if (frames.empty()) return {};
        auto i = seconds > 0 ? static_cast<std::size_t>(clock_ / seconds) % frames.size() : 0;
        return frames[i];
    };
    host::Picture p;
    switch (pose_) {
    case Pose::Idle: p = cycle(Idle, IdleFrameSeconds); break;
    case Pose::Run: p = cycle(Run, RunFrameSeconds); break;
    case Pose::Jump: p = Jump; break;
    case Pose::Fall: p = Fall; break;
    case Pose::Slide: p = Slide; break;
    case Pose::Dead:
        if (!Dead.empty()) {
            auto i = DeadFrameSeconds > 0 ? static_cast<std::size_t>(clock_ / DeadFrameSeconds) : Dead.size();
            // Death plays once and holds its end: with four frames of 0.1 seconds, a clock of 0.75
            // gives 7, limited to frame 3. A frame time of zero or less goes straight to the last
            // frame.
            p = Dead[std::min(i, Dead.size() - 1)];
        }
        break;
    }
    if (p) sr->setPicture(p);

    // Face the way the player runs: the keys turn the whole player already, the stick
    // does not, so the picture is mirrored when the two disagree.
    if (pose_ != Pose::Dead && std::fabs(v.x) > RunSpeed) {
        bool movingLeft = v.x < 0;
        bool turnedLeft = transform().localScale().x < 0;
        sr->setFlipX(movingLeft != turnedLeft);
    }
}

}  // namespace presentation
