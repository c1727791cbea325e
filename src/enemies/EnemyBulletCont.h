#pragma once

#include "host/core/Behaviour.h"
#include "host/draw/Picture.h"
#include "host/draw/SpriteRenderer.h"

namespace enemies {

// An enemy that attacks from where it stands. Each frame it looks for the player along a
// ray; an attack only ever rests on what the previous frame's look saw. `Selection` picks
// the attack: 1 aimed bullet, 2 lunge in its costume, 3 skull pair or grave spread,
// 4 half-strength laser, 5 lunge as it is, 6 four-way laser; any other value leaves the
// enemy standing there doing nothing.
class EnemyBulletCont : public host::Behaviour {
public:
    // Distance under which modes 2 and 5 lunge.
    static constexpr float kLungeReach = 7.0f;

    float Delay = 2.0f;
    float Setter = 0;
    float forceMultiplier = 5.0f;
    host::TemplateRef prefabToSpawn;
    host::ObjectRef PlayerObj;
    float rayDistance = 10.0f;
    bool Inline = false;
    host::Ref<host::SpriteRenderer> Spr;
    // Counts frames, not seconds: 0.1 off every frame the player is out of sight.
    float Timer = 0;
    float TimerSet = 0;
    host::TemplateRef Notice;
    // Bit n set: the sight ray passes through layer n.
    int layerMask = 256;
    bool Noticed = false;
    bool IgnoreNotice = false;
    int Selection = 0;
    host::Picture ShinobiS;
    host::TemplateRef prefabToSpawnSkull;
    host::TemplateRef LaserBullet;
    host::TemplateRef LaserVariant;
    host::TemplateRef GraveSide;
    host::TemplateRef GraveSide2;

    static void describe(host::Fields<EnemyBulletCont>& f);

    void start() override;
    void update() override;

private:
    void attack(host::Object& player);
    void lunge(host::Object& player);
    bool sees(host::Object& player) const;
    void notice(bool seeing);
    void tint();
    // A projectile from `t` at the enemy, pushed once; a missing template or body is skipped.
    void launch(const host::TemplateRef& t, host::Vec2 impulse) const;
};

}  // namespace enemies
