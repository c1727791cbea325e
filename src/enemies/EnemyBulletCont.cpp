#include "enemies/EnemyBulletCont.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "host/physics/Body.h"
#include "host/physics/Physics.h"

namespace enemies {

void EnemyBulletCont::describe(host::Fields<EnemyBulletCont>& f) {
    f.field("Delay", &EnemyBulletCont::Delay);
    f.field("forceMultiplier", &EnemyBulletCont::forceMultiplier);
    f.field("prefabToSpawn", &EnemyBulletCont::prefabToSpawn);
    f.field("rayDistance", &EnemyBulletCont::rayDistance);
    f.field("Timer", &EnemyBulletCont::Timer);
    f.field("Notice", &EnemyBulletCont::Notice);
    f.field("layerMask", &EnemyBulletCont::layerMask);
    f.field("IgnoreNotice", &EnemyBulletCont::IgnoreNotice);
    f.field("Selection", &EnemyBulletCont::Selection);
    f.field("ShinobiS", &EnemyBulletCont::ShinobiS);
    f.field("prefabToSpawnSkull", &EnemyBulletCont::prefabToSpawnSkull);
    f.field("LaserBullet", &EnemyBulletCont::LaserBullet);
    f.field("LaserVariant", &EnemyBulletCont::LaserVariant);
    f.field("GraveSide", &EnemyBulletCont::GraveSide);
    f.field("GraveSide2", &EnemyBulletCont::GraveSide2);
}

void EnemyBulletCont::start() {
    Spr = getComponent<host::SpriteRenderer>();
    // The values a scene gives the countdowns are also what they restart from.
    Setter = Delay;
    TimerSet = Timer;
    Noticed = true;
}

void EnemyBulletCont::update() {
    if (Selection < 1 || Selection > 6) return;
    if (Selection == 2)
        if (host::SpriteRenderer* r = Spr.get()) r->setPicture(ShinobiS);

    host::Object* player = findWithTag("Player");
    PlayerObj = player;
    Delay -= deltaTime();
    if (!player) return;

    // Inline is still last frame's look: the attack never waits for this frame's ray.
    if (Delay < 0 && Inline) attack(*player);
    notice(sees(*player));
}

void EnemyBulletCont::attack(host::Object& player) {
    const float f = forceMultiplier;
    host::Vec3 S = transform().position();
    host::Vec3 p = player.transform().position();
    // Depth counts: an enemy set off the gameplay plane aims a little shorter in x and y.
    host::Vec3 P{p.x, p.y, 0};
    host::Vec2 d = (P - S).normalized().xy();

    switch (Selection) {
    case 1:
        Delay = Setter;
        launch(prefabToSpawn, d * f);
        break;
    case 2:
    case 5:
        lunge(player);
        break;
    case 3:
        Delay = Setter;
        if (random().range(0, 2) == 1) {
            launch(prefabToSpawnSkull, d * f);
            launch(prefabToSpawnSkull, d * f);
        } else {
            launch(GraveSide, {-f, 0});
            launch(GraveSide2, {f, 0});
        }
        break;
    case 4:
        Delay = Setter;
        launch(LaserBullet, d * f * 0.5f);
        break;
    case 6: {
        Delay = Setter;
        // The middle two go along the sum of both world positions, so they swing with
        // where the fight happens; levels are laid out around that.
        const host::Vec3 rays[] = {P - S, P + S, -P - S, S - P};
        for (host::Vec3 r : rays) launch(LaserVariant, r.normalized().xy() * f * 0.5f);
        break;
    }
    default:
        break;
    }
}

void EnemyBulletCont::lunge(host::Object& player) {
    host::Vec3 S = transform().position();
    host::Vec3 p = player.transform().position();
    // Out of reach the lunge stays due, so it comes the moment the player steps in.
    if (host::distance(p, S) >= kLungeReach) return;
    Delay = Setter;
    host::Vec2 d = (host::Vec3{p.x, p.y, 0} - S).normalized().xy();
    if (host::Body* body = getComponent<host::Body>()) body->impulse(d * forceMultiplier * 4);
}

bool EnemyBulletCont::sees(host::Object& player) const {
    auto* physics = app().service<host::Physics>();
    if (!physics) return false;
    host::Vec2 from = transform().position().xy();
    host::Vec2 to = player.transform().position().xy();
    auto hit = physics->raycast(from, to - from, rayDistance, static_cast<std::uint32_t>(layerMask));
    return hit && hit->object->compareTag("Player");
}

void EnemyBulletCont::notice(bool seeing) {
    if (seeing) {
        Inline = true;
        Timer = TimerSet;
        if (Noticed) {
            host::Vec3 S = transform().position();
            create(Notice, {S.x, S.y + 1, 0});
        }
    } else {
        Inline = false;
        Timer -= 0.1f;
    }
    if (Inline) {
        Noticed = false;
        tint();
    } else if (Timer < 0 && !IgnoreNotice) {
        tint();
    }
}

void EnemyBulletCont::tint() {
    host::SpriteRenderer* r = Spr.get();
    if (!r) return;
    // Up from 0 to 1 over one second of game time and back down over the next.
    float t = static_cast<float>(1.0 - std::fabs(std::fmod(time().now(), 2.0) - 1.0));
    host::Color c = r->materialColor();
    auto toWhite = [t](float v) { return std::clamp(v + (1.0f - v) * t, 0.0f, 1.0f); };
    r->setMaterialColor({toWhite(c.r), toWhite(c.g), toWhite(c.b), toWhite(c.a)});
}

void EnemyBulletCont::launch(const host::TemplateRef& t, host::Vec2 impulse) const {
    host::Object* shot = create(t, transform().position());
    if (!shot) return;
    if (auto* body = shot->get<host::Body>()) body->impulse(impulse);
}

}  // namespace enemies
