// The world step: the transforms game code moved go to the bodies, the world steps, the
// bodies' poses go back to the transforms, and the contacts it reported reach the game.
#include <algorithm>
#include <cmath>

#include "host/core/App.h"
#include "host/physics/Body.h"
#include "host/physics/detail/PhysicsWorld.h"
#include "host/physics/Shape.h"

namespace host::detail {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

}  // namespace

bool PhysicsWorld::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    // Triggers sense solid things; two triggers never report each other.
    if (a->IsSensor() && b->IsSensor()) return false;
    return app_.layers().collides(recordOf(a)->layer, recordOf(b)->layer);
}

void PhysicsWorld::PreSolve(b2Contact* contact, const b2Manifold*) {
    if (app_.layers().touchesOnly(recordOf(contact->GetFixtureA())->layer, recordOf(contact->GetFixtureB())->layer))
        contact->SetEnabled(false);
}

void PhysicsWorld::contactChanged(b2Contact* contact, bool begin) {
    b2Fixture* fa = contact->GetFixtureA();
    b2Fixture* fb = contact->GetFixtureB();
    ContactEvent e;
    e.begin = begin;
    e.trigger = fa->IsSensor() || fb->IsSensor();
    e.a = ObjectRef(recordOf(fa)->shape->object());
    e.b = ObjectRef(recordOf(fb)->shape->object());
    if (begin && !e.trigger) {
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        int n = contact->GetManifold()->pointCount;
        Vec2 sum{};
        for (int i = 0; i < n; ++i) sum += fromB2(wm.points[i]);
        e.point = n > 0 ? sum / static_cast<float>(n) : Vec2{};
        e.normal = fromB2(wm.normal);
    }
    contacts_.record(std::move(e));
}

void PhysicsWorld::teleport(BodyRecord& b, Vec2 position, float rotation) {
    if (!finite(position) || !std::isfinite(rotation)) {
        if (!b.toldNotANumber)
            app_.log().error("physics: '" + b.object->path() + "' was moved to a position that is not a number");
        b.toldNotANumber = true;
        return;
    }
    b.toldNotANumber = false;
    b2Body* body = b.body;
    // A shape without a body that game code moves is a kinematic shape: kept awake, so
    // that it meets bodies that have gone to sleep.
    if (!b.component && body->GetType() == b2_staticBody && inStep_) body->SetType(b2_kinematicBody);
    body->SetTransform(toB2(position), rotation * kDegToRad);
    body->SetAwake(true);
    for (b2ContactEdge* e = body->GetContactList(); e; e = e->next) e->other->SetAwake(true);
    b.lastPosition = b.previousPosition = b.currentPosition = position;
    b.lastRotation = b.previousRotation = b.currentRotation = rotation;
}

void PhysicsWorld::syncFromTransforms() {
    for (auto& rec : bodies_) {
        BodyRecord& b = *rec;
        if (!b.body) continue;
        Transform& t = b.object->transform();
        std::uint64_t v = t.chainVersion();
        if (v == b.syncedVersion) continue;
        b.syncedVersion = v;
        Vec3 scale = t.lossyScale();
        if (!(scale == b.lastScale)) {
            b.lastScale = scale;
            for (ShapeRecord* s : b.shapes) {
                s->geometryDirty = true;
                markPending(*s);
            }
        }
        Vec2 p = t.position().xy();
        float r = t.rotation();
        if (!(p == b.lastPosition) || r != b.lastRotation) teleport(b, p, r);
        // A shape left out while its transform was not a number gets another try.
        for (ShapeRecord* s : b.shapes)
            if (s->fixtures.empty()) markPending(*s);
    }
    for (auto& rec : shapes_) {
        ShapeRecord& s = *rec;
        if (s.fixtures.empty()) continue;
        Object& o = s.shape->object();
        if (o.layer() != s.layer) {
            s.layer = o.layer();
            for (b2Fixture* f : s.fixtures) f->Refilter();
        }
        if (s.owner && &o != s.owner->object) {
            std::uint64_t v = relativeVersion(s);
            if (v != s.relativeVersion) {
                s.relativeVersion = v;
                s.geometryDirty = true;
                markPending(s);
            }
        }
    }
}

void PhysicsWorld::writeBack() {
    written_.clear();
    auto write = [this](BodyRecord& b) {
        b2Body* body = b.body;
        Vec2 p = fromB2(body->GetPosition());
        float r = b.component->fixedRotation() ? b.currentRotation : body->GetAngle() * kRadToDeg;
        b.previousPosition = b.currentPosition;
        b.previousRotation = b.currentRotation;
        if (p == b.currentPosition && r == b.currentRotation) return;
        Transform& t = b.object->transform();
        t.setPosition({p, t.position().z});
        if (r != b.currentRotation) t.setRotation(r);
        b.currentPosition = p;
        b.currentRotation = r;
        written_.push_back(&b);
    };
    std::vector<BodyRecord*> nested;
    for (auto& rec : bodies_) {
        BodyRecord& b = *rec;
        if (!b.component || !b.body || b.body->GetType() == b2_staticBody || !b.body->IsEnabled()) continue;
        if (b.object->parent())
            nested.push_back(&b);
        else
            write(b);
    }
    // A body below another body's object is placed after it, or the parent would carry
    // it off its simulated place.
    if (!nested.empty()) {
        auto depth = [](const Object* o) {
            int d = 0;
            for (; o->parent(); o = o->parent()) ++d;
            return d;
        };
        std::stable_sort(nested.begin(), nested.end(),
                         [&](BodyRecord* a, BodyRecord* b) { return depth(a->object) < depth(b->object); });
        for (BodyRecord* b : nested) write(*b);
    }
    for (BodyRecord* b : written_) {
        Transform& t = b->object->transform();
        b->lastPosition = t.position().xy();
        b->lastRotation = t.rotation();
        b->syncedVersion = t.chainVersion();
    }
}

void PhysicsWorld::step(float seconds) {
    inStep_ = true;
    syncFromTransforms();
    flush(true);
    world_.Step(seconds, kVelocityIterations, kPositionIterations);
    // Box2D finds which shapes touch at the start of a step, before it moves the bodies, so
    // its touching state lags the positions by a step: a player's feet would still "touch"
    // the ground in the step after a jump and refill the jumps. Bringing the contacts up
    // to the moved positions makes every report describe the world as the step left it.
    const_cast<b2ContactManager&>(world_.GetContactManager()).Collide();
    writeBack();
    inStep_ = false;
    contacts_.deliverAfterStep();
}

Vec2 PhysicsWorld::gravity() const { return fromB2(world_.GetGravity()); }

void PhysicsWorld::setGravity(Vec2 g) {
    if (finite(g)) world_.SetGravity(toB2(g));
}

}  // namespace host::detail
