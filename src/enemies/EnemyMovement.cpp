#include "enemies/EnemyMovement.h"

#include <cmath>

#include "enemies/BossScript1.h"
#include "host/physics/Physics.h"
#include "state/staticinfo.h"
#include "weapons/WeaponController.h"

namespace enemies {

namespace {
// The ground probe passes layer 2 ("Ignore Raycast"), and pickups (probeIgnores()).
constexpr std::uint32_t kIgnoreRaycast = 1u << 2;
constexpr float kProbeLength = 0.05f;
// Slower than this either way and the enemy keeps the way it faces, so that resting on
// the ground does not make it flicker.
constexpr float kTurnSpeed = 0.05f;
}  // namespace

void EnemyMovement::describe(host::Fields<EnemyMovement>& f) {
    f.field("Boss", &EnemyMovement::Boss);
    f.field("targe2t", &EnemyMovement::targe2t);
    f.field("activateDistance", &EnemyMovement::activateDistance);
    f.field("pathUpdateSeconds", &EnemyMovement::pathUpdateSeconds);
    f.field("speed", &EnemyMovement::speed);
    f.field("nextWaypointDistance", &EnemyMovement::nextWaypointDistance);
    f.field("jumpNodeHeightRequirement", &EnemyMovement::jumpNodeHeightRequirement);
    f.field("jumpModifier", &EnemyMovement::jumpModifier);
    f.field("jumpCheckOffset", &EnemyMovement::jumpCheckOffset);
    f.field("followEnabled", &EnemyMovement::followEnabled);
    f.field("jumpEnabled", &EnemyMovement::jumpEnabled);
    f.field("directionLookEnabled", &EnemyMovement::directionLookEnabled);
    f.field("currentWaypoint", &EnemyMovement::currentWaypoint);
    f.field("Health", &EnemyMovement::Health);
    f.handler("UpdatePath", &EnemyMovement::UpdatePath);
}

void EnemyMovement::created() { targe2t = find("Player_Obj"); }

void EnemyMovement::start() {
    Health *= 6;
    seeker = getComponent<host::RouteSeeker>();
    rb = getComponent<host::Body>();
    // A trigger on the enemy (a sensor, a hit box) is not what it stands on.
    for (host::Shape* s : object().getAll<host::Shape>())
        if (!s->trigger()) {
            col = s;
            break;
        }
    repeat("UpdatePath", 0, pathUpdateSeconds);
}

void EnemyMovement::UpdatePath() {
    host::RouteSeeker* s = seeker.get();
    host::Body* body = rb.get();
    if (!followEnabled || !TargetInDistance() || !s || !body || !s->isDone()) return;
    host::Vec2 from = body->position();
    // The answer comes in a later frame; this behaviour may be gone by then even if its
    // object and seeker are not.
    s->request({from.x, from.y, 0}, targe2t->transform().position(),
               [this, life = life()](const host::Route& p) {
                   if (life->alive) OnPathComplete(p);
               });
}

void EnemyMovement::OnPathComplete(const host::Route& p) {
    if (p.error) return;
    path = p;
    currentWaypoint = 0;
}

bool EnemyMovement::TargetInDistance() const {
    const host::Object* target = targe2t.get();
    if (!target) return false;
    return host::distance(transform().position().xy(), target->transform().position().xy()) < activateDistance;
}

void EnemyMovement::fixedUpdate() {
    if (TargetInDistance() && followEnabled) PathFollow();
}

host::Vec2 EnemyMovement::probeOrigin() const {
    host::Vec3 here = transform().position();
    float feet = here.y;
    if (const host::Shape* shape = col.get()) feet = shape->bounds().min.y;
    return {here.x, feet - jumpCheckOffset};
}

std::uint32_t EnemyMovement::probeIgnores() const {
    // An enemy passes through pickups: one hanging on its way is no ground to leap from,
    // or a chaser leaping a step through a pouch would take off again inside it.
    std::uint32_t ignores = kIgnoreRaycast;
    int pickup = app().layers().indexOf("Pickup");
    if (pickup >= 0 && pickup < 32) ignores |= 1u << pickup;
    return ignores;
}

void EnemyMovement::PathFollow() {
    if (!path || currentWaypoint < 0 || currentWaypoint >= static_cast<int>(path->waypoints.size())) return;
    host::Body* body = rb.get();
    if (!body) return;

    host::Physics* physics = app().service<host::Physics>();
    isGrounded = physics ? physics->raycast(probeOrigin(), {0, -1}, kProbeLength, probeIgnores()) : std::nullopt;

    const host::Vec2 here = body->position();
    const host::Vec2 waypoint = path->waypoints[static_cast<std::size_t>(currentWaypoint)].xy();
    const host::Vec2 direction = (waypoint - here).normalized();

    if (jumpEnabled && isGrounded && direction.y > jumpNodeHeightRequirement)
        body->force(host::Vec2{0, 1} * speed * jumpModifier * direction.y);
    body->force(direction * speed * time().fixedStep());

    if (host::distance(here, waypoint) < nextWaypointDistance) ++currentWaypoint;

    if (directionLookEnabled) {
        float vx = body->velocity().x;
        host::Vec3 scale = transform().localScale();
        if (vx > kTurnSpeed)
            transform().setLocalScale({std::fabs(scale.x), scale.y, scale.z});
        else if (vx < -kTurnSpeed)
            transform().setLocalScale({-std::fabs(scale.x), scale.y, scale.z});
    }
}

void EnemyMovement::update() {
    if (Boss) {
        log("YourMum");
        BossScript1::Health = Health;
    }
    if (Health < 0) {
        remove(object());
        state::staticinfo::Coin += 50;
    }
}

void EnemyMovement::contactBegin(const host::Contact& c) {
    const host::Layers& layers = app().layers();
    const int layer = c.other.layer();
    if (layer == layers.indexOf("Bullet")) {
        // The projectile decides its own fate.
        Health -= 2 * weapons::WeaponController::CurrentDamage;
    } else if (layer == layers.indexOf("SwordPower")) {
        Health -= 10;
        remove(c.other);
    }
}

}  // namespace enemies
