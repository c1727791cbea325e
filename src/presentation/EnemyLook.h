#pragma once
#include <vector>

#include "host/audio/SoundSource.h"
#include "host/core/Behaviour.h"
#include "host/draw/Picture.h"
#include "host/draw/SpriteRenderer.h"
#include "host/physics/Body.h"

namespace enemies {
class EnemyBulletCont;
class EnemyMovement;
}  // namespace enemies

namespace presentation {

// How an enemy looks and sounds while its own behaviours play it: idle and walk frames
// by how fast it goes, a pose in the air and one after each attack, a flash with a
// thwack when it is hurt, and a burst of smoke where it dies (the burst carries its own
// sound: the enemy is gone by the time it plays). It reads the enemy's EnemyMovement and
// EnemyBulletCont and changes nothing of what they do. It runs after them in the frame,
// so its picture is the one drawn.
class EnemyLook : public host::Behaviour {
public:
    std::vector<host::Picture> Idle;
    std::vector<host::Picture> Walk;
    // Optional poses: off the ground (a hop), after an attack, hurt.
    host::Picture Air;
    host::Picture Attack;
    host::Picture Hit;
    float IdleFrameSeconds = 0.4f;
    float WalkFrameSeconds = 0.12f;
    float HitSeconds = 0.12f;
    float AttackSeconds = 0.3f;
    // Above this horizontal speed it walks; above this vertical speed it is in the air.
    float WalkSpeed = 0.3f;
    float AirSpeed = 1.0f;
    // Enemies that stand and shoot turn to the player instead of the way they move.
    bool FacePlayer = false;
    host::TemplateRef DeathBurst;
    host::Ref<host::SoundSource> HitS;
    host::Ref<host::SoundSource> AttackS;

    static void describe(host::Fields<EnemyLook>& f);

    enum class Pose { Idle, Walk, Air, Attack, Hit };
    Pose pose() const { return pose_; }

    void start() override;
    void lateUpdate() override;
    // Its movement removes a dead enemy in its frame hook, and a removed object gets no
    // more hooks: the burst is made as the removal stops this behaviour.
    void becameDisabled() override;

private:
    void hearHealth();
    void hearAttacks();
    Pose choosePose() const;
    host::Picture pictureFor(Pose pose) const;
    void facePlayer(host::SpriteRenderer& sr);

    host::Ref<host::SpriteRenderer> sr_;
    host::Ref<host::Body> body_;
    host::Ref<enemies::EnemyMovement> movement_;
    host::Ref<enemies::EnemyBulletCont> shooter_;
    bool watching_ = false;
    float lastHealth_ = 0;
    float lastDelay_ = 0;
    float hitLeft_ = 0;
    float attackLeft_ = 0;
    bool burst_ = false;
    Pose pose_ = Pose::Idle;
    float clock_ = 0;
};

}  // namespace presentation
