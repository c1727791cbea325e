#pragma once
#include <cmath>
#include <string>

#include "host/audio/SoundSource.h"
#include "host/core/Behaviour.h"
#include "host/draw/AnimationPlayer.h"
#include "host/draw/Camera.h"
#include "host/draw/Picture.h"
#include "host/draw/SpriteRenderer.h"
#include "host/physics/Body.h"
#include "host/ui/Stick.h"
#include "host/ui/Text.h"

namespace player {

// The player character: running by stick and keys, the double jump, the crouch-slide,
// aimed firing at the nearest enemy, and the per-frame displays, hearts and end of run.
class PlayerController : public host::Behaviour {
public:
    host::Ref<host::Camera> cam;
    host::Ref<host::Stick> _joystick;
    int JumpForce = 5;
    float MoveSpeed = 5.0f;
    host::Picture Spr1;
    float CanJump = 0;
    host::TemplateRef prefabToSpawn;
    host::TemplateRef prefabToSpawn2;
    host::TemplateRef prefabToSpawn3;
    host::TemplateRef prefabToSpawn4;
    float forceMultiplier = 10.0f;
    float Health = 6.0f;
    host::ObjectRef Heart1, Heart2, Heart3;
    host::ObjectRef Particles;
    host::Ref<host::Text> ShurikenT;
    float Shuriken = 0;
    host::Ref<host::Text> CoinValue;
    float Chest = 0;
    float ForceImpulse = 5.0f;
    host::Ref<host::AnimationPlayer> Hit;
    float ShootTimer = 0;
    host::Ref<host::AnimationPlayer> Anim2;
    std::string enemyTag = "Enemy";
    host::ObjectRef NearestOBj;
    host::Ref<host::Text> Highscore;
    host::ObjectRef EndScreen;
    host::Ref<host::SoundSource> JumpS, ShootS, CoinS, DeadS, HitS;
    bool DeadF = false;
    static inline bool NoDmgTrue = false;
    float NoDmg = 3.0f;

    static void resetStatics() { NoDmgTrue = false; }
    static void describe(host::Fields<PlayerController>& f);

    void created() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    // Whether a player object is crouched in the slide: the posture rule halves its
    // vertical scale (4 standing, 2 sliding). For what only shows or sounds it.
    static bool sliding(const host::Transform& t) { return std::fabs(t.localScale().y) < 3; }
    void contactBegin(const host::Contact& c) override;

    // The player is dead and the end of the run has come (the end screen's second is up).
    bool runOver() const { return TimerBool && Timer2 < 0; }

    void Jump();
    void FireBullet();
    void FireFunction();
    void Fire();

private:
    float stickHorizontal() const;
    // A key press counts once, in the first physics step after it, whether the frame it
    // happened in had no physics step or several.
    static bool takePress(bool& latched);
    void latchPresses();
    static void play(const host::Ref<host::SoundSource>& s);
    void hit(host::Object& other, float strength);
    void reviveStep();
    void endOfRunStep();
    void heartsStep();
    void deathStep();

    host::Ref<host::Body> rb;
    float MoveSpeedObj = 0;
    host::Ref<host::SpriteRenderer> Spr;
    bool HeadCollision = false;
    bool CanShift = false;
    float Timer = 0;
    bool CanShoot = false;
    float Timer2 = 1;
    bool TimerBool = false;

    bool jumpLatched_ = false, rightLatched_ = false, leftLatched_ = false;
    std::uint64_t latchedFrame_ = 0;
    // The screen wipe starts once per death: played again every frame it would never get
    // past its first, clear picture before the level reloads.
    bool wipeStarted_ = false;
};

}  // namespace player
