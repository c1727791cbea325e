#pragma once

#include "host/core/Behaviour.h"
#include "host/draw/AnimationPlayer.h"

namespace enemies {

// The boss encounter: once the door has woken it and its start delay has run out, it
// attacks on a one-second countdown in one of three modes. Mode 1 snaps the boss back to
// its post and sends `A2` along the ground from far to the player's left; mode 2 drops
// `A1` from above the player; mode 3 holds. The door's mode is kept for the first four
// seconds, after which a mode is drawn every frame, so the countdown runs in about two
// frames out of three and the two attacks mix.
//
// The boss's body (an EnemyMovement with Boss set) writes its health into the class-wide
// Health every frame; once it is below 1 the arena turns: the moon sets, the light comes
// and the wall that kept the exit shut is gone.
class BossScript1 : public host::Behaviour {
public:
    // The health a fight starts with (the boss body's 100, times six).
    static constexpr float kStartHealth = 600;
    static inline float Health = kStartHealth;

    float Delay = 1;
    float Setter = 0;
    host::ObjectRef PlayerObj;
    host::ObjectRef PlayerObj1;
    host::ObjectRef BossPlacement;
    int Selection = 0;
    host::TemplateRef A1;
    host::TemplateRef A2;
    host::Vec2 Ground{};
    host::Vec2 Ground1{};
    float Wave = 5;
    bool CanStart = false;
    host::ObjectRef Boss;
    host::Ref<host::AnimationPlayer> anim;
    float DelayTimer = 0;
    bool CanFight = false;
    bool CanTime = false;
    host::ObjectRef Wall;
    host::ObjectRef Moon;
    host::ObjectRef Light;

    static void describe(host::Fields<BossScript1>& f);
    static void resetStatics() { Health = kStartHealth; }

    void start() override;
    void update() override;

    // Wakes the encounter with the door's first mode, 1 or 2. Also a handler, for an
    // animation event or a button.
    void wake();
    void startboss() { wake(); }

private:
    void defeatCheck();
    void groundAttack();
    void skyAttack();
};

}  // namespace enemies
