/*
 * Derives an enemy's pictures and sounds from changes in the state of its other behaviours. Each
 * late update runs the pose timers down, compares health and attack countdown with the values kept
 * from the frame before, then chooses a pose and sets its picture. The references are fetched once
 * in start(), and a missing one only drops what depends on it.
 */
#include "presentation/EnemyLook.h"

#include <cmath>

#include "enemies/EnemyBulletCont.h"
#include "enemies/EnemyMovement.h"

namespace presentation {

void EnemyLook::describe(host::Fields<EnemyLook>& f) {
    f.field("Idle", &EnemyLook::Idle);
    f.field("Walk", &EnemyLook::Walk);
    f.field("Air", &EnemyLook::Air);
    f.field("Attack", &EnemyLook::Attack);
    f.field("Hit", &EnemyLook::Hit);
    f.field("IdleFrameSeconds", &EnemyLook::IdleFrameSeconds);
    f.field("WalkFrameSeconds", &EnemyLook::WalkFrameSeconds);
    f.field("HitSeconds", &EnemyLook::HitSeconds);
    f.field("AttackSeconds", &EnemyLook::AttackSeconds);
    f.field("WalkSpeed", &EnemyLook::WalkSpeed);
    f.field("AirSpeed", &EnemyLook::AirSpeed);
    f.field("FacePlayer", &EnemyLook::FacePlayer);
    f.field("DeathBurst", &EnemyLook::DeathBurst);
    f.field("HitS", &EnemyLook::HitS);
    f.field("AttackS", &EnemyLook::AttackS);
}

void EnemyLook::start() {
    sr_ = getComponent<host::SpriteRenderer>();
    body_ = getComponent<host::Body>();
    movement_ = getComponent<enemies::EnemyMovement>();
    shooter_ = getComponent<enemies::EnemyBulletCont>();
}

void EnemyLook::lateUpdate() {
    // The first late hook comes after every first-frame hook of the enemy (its health is
    // multiplied then): only from here on is a change of health a hit.
    if (!watching_) {
        watching_ = true;
        if (movement_) lastHealth_ = movement_->Health;
        // Without this first reading, lastDelay_ would still be 0 and a countdown already running
        // would pass for an attack.
        if (shooter_) lastDelay_ = shooter_->Delay;
    }
    float dt = deltaTime();
    // The timers run down before the checks below, so a hit or attack noticed in this frame gets
    // its full time.
    hitLeft_ -= dt;
    attackLeft_ -= dt;
    hearHealth();
    hearAttacks();

    Pose next = choosePose();
    // A new pose starts its cycle at the first frame instead of somewhere in the middle.
    if (next != pose_) clock_ = 0;
    pose_ = next;
    clock_ += dt;
    host::SpriteRenderer* sr = sr_.get();
    if (!sr) return;
    // A pose without a picture, such as Idle with no frames, leaves the previous picture standing.
    if (host::Picture p = pictureFor(pose_)) sr->setPicture(p);
    if (FacePlayer) facePlayer(*sr);
}

void EnemyLook::hearHealth() {
    enemies::EnemyMovement* m = movement_.get();
    if (!m) return;
    if (m->Health < lastHealth_) {
        hitLeft_ = HitSeconds;
        if (HitS) HitS->play();
    }
    // Stored after a rise too, so a later loss is measured from the healed value.
    lastHealth_ = m->Health;
}

void EnemyLook::becameDisabled() {
    enemies::EnemyMovement* m = movement_.get();
    // Being disabled is not yet a death: health must be below zero, not just zero, and the object
    // must be on its way to removal. burst_ keeps it to one burst.
    if (!m || !(m->Health < 0) || burst_ || !object().removalPending()) return;
    burst_ = true;
    create(DeathBurst, transform().position());
}

void EnemyLook::hearAttacks() {
    enemies::EnemyBulletCont* s = shooter_.get();
    if (!s) return;
    // Every attack starts the countdown again from its interval: it jumps up.
    if (s->Delay > lastDelay_) {
        attackLeft_ = AttackSeconds;
        if (AttackS) AttackS->play();
    }
    lastDelay_ = s->Delay;
}

EnemyLook::Pose EnemyLook::choosePose() const {
    // The order is the priority: a hit covers an attack, and both cover movement. A pose whose
    // picture is not set falls through to the next test.
    if (hitLeft_ > 0 && Hit) return Pose::Hit;
    if (attackLeft_ > 0 && Attack) return Pose::Attack;
    host::Vec2 v = body_ ? body_->velocity() : host::Vec2{};
    if (std::fabs(v.y) > AirSpeed && Air) return Pose::Air;
    if (std::fabs(v.x) > WalkSpeed && !Walk.empty()) return Pose::Walk;
    return Pose::Idle;
}

host::Picture EnemyLook::pictureFor(Pose pose) const {
    auto cycle = [this](const std::vector<host::Picture>& frames, float seconds) -> host::Picture {
        if (frames.empty()) return {};
        // With WalkFrameSeconds 0.12 and two frames, a clock of 0.3 gives 2.5, cut to 2, which
        // wraps to frame 0. A time of zero or less holds the first frame.
        auto i = seconds > 0 ? static_cast<std::size_t>(clock_ / seconds) % frames.size() : 0;
        return frames[i];
    };
    switch (pose) {
    case Pose::Hit: return Hit;
    case Pose::Attack: return Attack;
    case Pose::Air: return Air;
    case Pose::Walk: return cycle(Walk, WalkFrameSeconds);
    case Pose::Idle: return cycle(Idle, IdleFrameSeconds);
    }
    return {};
}

void EnemyLook::facePlayer(host::SpriteRenderer& sr) {
    host::Object* player = findWithTag("Player");
    if (!player) return;
    float dx = player->transform().position().x - transform().position().x;
    if (dx == 0) return;
    // The pictures face right; the object may be mirrored already.
    bool mirrored = transform().localScale().x < 0;
    // A mirrored object with the player on its left already faces left, so it is not flipped;
    // flipping as well would turn it away.
    sr.setFlipX((dx < 0) != mirrored);
}

}  // namespace presentation
