// Ray casts, overlap tests and what other services read of the world.
#include <algorithm>
#include <cmath>

#include "host/core/App.h"
#include "host/physics/Body.h"
#include "host/physics/detail/PhysicsWorld.h"
#include "host/physics/Shape.h"

namespace host::detail {

namespace {

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// What every query leaves out: triggers unless asked for, layers the mask passes.
bool passes(const b2Fixture* f, std::uint32_t ignoreMask, bool includeTriggers) {
    if (f->IsSensor() && !includeTriggers) return false;
    int layer = recordOf(f)->shape->object().layer();
    return ((ignoreMask >> layer) & 1u) == 0;
}

bool containsPoint(const ShapeRecord& s, b2Vec2 p) {
    for (const b2Fixture* f : s.fixtures)
        if (f->TestPoint(p)) return true;
    return false;
}

class ClosestHit : public b2RayCastCallback {
public:
    ClosestHit(b2Vec2 origin, std::uint32_t ignoreMask, bool includeTriggers)
        : origin_(origin), ignoreMask_(ignoreMask), includeTriggers_(includeTriggers) {}

    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (!passes(f, ignoreMask_, includeTriggers_)) return -1;
        ShapeRecord* s = recordOf(f);
        // A shape around the ray's start is the caster's own (an enemy looking out of its
        // body): the ray goes through it. Tested on the whole shape, as a capsule's round
        // end can be met from inside its middle part.
        if (containsPoint(*s, origin_)) return -1;
        if (!found_ || fraction < fraction_) {
            found_ = true;
            fraction_ = fraction;
            hit_.object = &s->shape->object();
            hit_.shape = s->shape;
            hit_.point = fromB2(point);
            hit_.normal = fromB2(normal);
        }
        return fraction;
    }

    bool found_ = false;
    float fraction_ = 1;
    RaycastHit hit_;

private:
    b2Vec2 origin_;
    std::uint32_t ignoreMask_;
    bool includeTriggers_;
};

class Collect : public b2QueryCallback {
public:
    template <class Test>
    Collect(std::uint32_t ignoreMask, bool includeTriggers, Test test)
        : ignoreMask_(ignoreMask), includeTriggers_(includeTriggers), test_(std::move(test)) {}

    bool ReportFixture(b2Fixture* f) override {
        if (passes(f, ignoreMask_, includeTriggers_) && test_(f)) {
            found.push_back(&recordOf(f)->shape->object());
            fixtures.push_back(f);
        }
        return true;
    }

    // One entry per object, in the order the objects were made.
    std::vector<Object*> sorted() {
        std::sort(found.begin(), found.end(), [](Object* a, Object* b) { return a->id() < b->id(); });
        found.erase(std::unique(found.begin(), found.end()), found.end());
        return found;
    }

    std::vector<Object*> found;
    std::vector<b2Fixture*> fixtures;

private:
    std::uint32_t ignoreMask_;
    bool includeTriggers_;
    std::function<bool(b2Fixture*)> test_;
};

float lerpAngle(float from, float to, float t) {
    float d = std::fmod(to - from, 360.0f);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return from + d * t;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float length, std::uint32_t ignoreMask,
                                                bool includeTriggers) {
    Vec2 unit = direction.normalized();
    if (!finite(origin) || !finite(unit) || !std::isfinite(length) || length <= 0 || unit == Vec2{}) return std::nullopt;
    flush(false);
    b2Vec2 from = toB2(origin);
    b2Vec2 to = toB2(origin + unit * length);
    // Box2D aborts on a ray whose ends are one point (a tiny length, far from the origin).
    if (!((to - from).LengthSquared() > 0)) return std::nullopt;
    ClosestHit cb(from, ignoreMask, includeTriggers);
    // A ray that starts and ends inside one shape is inside that thing, not looking out of
    // it: the short ground probe under an enemy standing on the ground starts in the
    // ground, and meets it at once.
    Collect inside(ignoreMask, includeTriggers,
                   [&](b2Fixture* f) { return f->TestPoint(from) && containsPoint(*recordOf(f), to); });
    b2AABB around;
    around.lowerBound = from - b2Vec2(0.001f, 0.001f);
    around.upperBound = from + b2Vec2(0.001f, 0.001f);
    world_.QueryAABB(&inside, around);
    if (!inside.found.empty()) {
        Object* first = inside.sorted().front();
        for (b2Fixture* f : inside.fixtures)
            if (&recordOf(f)->shape->object() == first) {
                cb.found_ = true;
                cb.fraction_ = 0;
                cb.hit_ = {first, recordOf(f)->shape, origin, -unit, 0};
                break;
            }
    } else {
        world_.RayCast(&cb, from, to);
    }
    DebugLines& lines = app_.debugLines();
    if (lines.visible()) {
        if (cb.found_) {
            lines.line(origin, cb.hit_.point, {0.3f, 1, 0.3f, 1});
            lines.ray(cb.hit_.point, cb.hit_.normal * 0.25f, {1, 1, 0.3f, 1});
        } else {
            lines.ray(origin, unit * length, {1, 0.35f, 0.35f, 1});
        }
    }
    if (!cb.found_) return std::nullopt;
    cb.hit_.distance = cb.fraction_ * length;
    return cb.hit_;
}

std::vector<Object*> PhysicsWorld::overlapPoint(Vec2 point, std::uint32_t ignoreMask, bool includeTriggers) {
    if (!finite(point)) return {};
    flush(false);
    b2Vec2 p = toB2(point);
    Collect cb(ignoreMask, includeTriggers, [p](b2Fixture* f) { return f->TestPoint(p); });
    b2AABB box;
    box.lowerBound = p - b2Vec2(0.001f, 0.001f);
    box.upperBound = p + b2Vec2(0.001f, 0.001f);
    world_.QueryAABB(&cb, box);
    return cb.sorted();
}

std::vector<Object*> PhysicsWorld::overlapBox(Vec2 center, Vec2 size, float angleDegrees, std::uint32_t ignoreMask,
                                              bool includeTriggers) {
    if (!finite(center) || !finite(size) || !std::isfinite(angleDegrees)) return {};
    flush(false);
    b2PolygonShape probe;
    probe.SetAsBox(std::max(std::fabs(size.x) * 0.5f, kMinHalfSize), std::max(std::fabs(size.y) * 0.5f, kMinHalfSize),
                   toB2(center), angleDegrees * kDegToRad);
    // No skin: a box resting on the ground (a skin's width above it) is not inside it.
    probe.m_radius = 0;
    b2Transform identity;
    identity.SetIdentity();
    Collect cb(ignoreMask, includeTriggers, [&](b2Fixture* f) {
        const b2Shape* shape = f->GetShape();
        for (int32 child = 0; child < shape->GetChildCount(); ++child)
            if (b2TestOverlap(&probe, 0, shape, child, identity, f->GetBody()->GetTransform())) return true;
        return false;
    });
    b2AABB box;
    probe.ComputeAABB(&box, identity, 0);
    world_.QueryAABB(&cb, box);
    return cb.sorted();
}

void PhysicsWorld::forEachShape(const std::function<void(Shape&)>& visit) const {
    for (const auto& s : shapes_)
        if (s->shape->running()) visit(*s->shape);
}

void PhysicsWorld::forEachObstacle(const std::function<void(Vec2, Vec2)>& visit) const {
    for (const auto& s : shapes_) {
        Shape& shape = *s->shape;
        if (shape.trigger() || !shape.running() || !shape.object().compareTag("Obstacle")) continue;
        ShapeGeometry g;
        shape.geometry(g);
        if (!g.finite()) continue;
        if (g.chain.empty()) {
            Bounds b = g.bounds();
            visit(b.min, b.max);
            continue;
        }
        // An outline is its edges: the box around a whole loop would wall in what it
        // surrounds.
        std::size_t n = g.chain.size();
        std::size_t edges = g.loop ? n : n - 1;
        for (std::size_t i = 0; i < edges; ++i) {
            Bounds b = Bounds::around(g.chain[i]);
            b.include(g.chain[(i + 1) % n]);
            visit(b.min, b.max);
        }
    }
}

bool PhysicsWorld::drawPose(const Object& o, Vec2& position, float& rotationDegrees) const {
    const Body* body = nullptr;
    for (const Object* p = &o; p && !body; p = p->parent()) body = p->get<Body>();
    if (!body || !body->interpolate() || body->type() == BodyType::Static) return false;
    const BodyRecord* rec = body->record_;
    if (!rec || !rec->body) return false;
    const Transform& bt = rec->object->transform();
    // Moved by game code since the last step: drawn where it was put.
    if (bt.chainVersion() != rec->syncedVersion) return false;
    float f = std::clamp(app_.time().stepFraction(), 0.0f, 1.0f);
    Vec2 at = rec->previousPosition + (rec->currentPosition - rec->previousPosition) * f;
    float turn = lerpAngle(rec->previousRotation, rec->currentRotation, f);
    if (&o == rec->object) {
        position = at;
        rotationDegrees = turn;
        return true;
    }
    // A child (the sprite of a body, say) keeps its place on the body.
    const Transform& t = o.transform();
    Vec2 onBody = rotateDegrees(t.position().xy() - bt.position().xy(), -bt.rotation());
    position = at + rotateDegrees(onBody, turn);
    rotationDegrees = t.rotation() - bt.rotation() + turn;
    return true;
}

}  // namespace host::detail
