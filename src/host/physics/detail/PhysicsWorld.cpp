#include "host/physics/detail/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "host/core/App.h"
#include "host/physics/Body.h"
#include "host/physics/ChainShape.h"
#include "host/physics/Shape.h"

namespace host::detail {

namespace {

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

b2BodyType b2TypeOf(BodyType t) {
    switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
    }
}

template <class T>
void swapRemove(std::vector<std::unique_ptr<T>>& list, T& item) {
    std::size_t i = item.index;
    if (i + 1 != list.size()) {
        list[i] = std::move(list.back());
        list[i]->index = i;
    }
    list.pop_back();
}

template <class T>
void unlist(std::vector<T*>& v, T* item) {
    v.erase(std::remove(v.begin(), v.end(), item), v.end());
}

// Chain points closer than this make Box2D abort.
constexpr float kMinEdge = 1.5f * b2_linearSlop;

std::vector<b2Vec2> usableChain(const std::vector<Vec2>& points, bool loop, Vec2 framePos, float frameRot) {
    std::vector<b2Vec2> out;
    out.reserve(points.size());
    for (Vec2 p : points) {
        Vec2 local = rotateDegrees(p - framePos, -frameRot);
        if (!out.empty() && distance(fromB2(out.back()), local) < kMinEdge) continue;
        out.push_back(toB2(local));
    }
    if (loop)
        while (out.size() > 1 && distance(fromB2(out.back()), fromB2(out.front())) < kMinEdge) out.pop_back();
    return out;
}

}  // namespace

PhysicsWorld::PhysicsWorld(App& app, Vec2 gravity) : app_(app), world_(toB2(gravity)) {
    world_.SetContactListener(this);
    world_.SetContactFilter(this);
}

bool PhysicsWorld::restartWorld() {
    for (const auto& b : bodies_)
        if (b->body) return false;
    if (world_.GetBodyCount() != 0) return false;
    b2Vec2 gravity = world_.GetGravity();
    world_.SetContactListener(nullptr);
    world_.~b2World();
    new (&world_) b2World(gravity);
    world_.SetContactListener(this);
    world_.SetContactFilter(this);
    return true;
}

PhysicsWorld::~PhysicsWorld() {
    // Components outlive the world only in odd tear-downs; they must not reach back.
    for (auto& s : shapes_) {
        s->shape->world_ = nullptr;
        s->shape->record_ = nullptr;
    }
    for (auto& b : bodies_)
        if (b->component) {
            b->component->world_ = nullptr;
            b->component->record_ = nullptr;
        }
    world_.SetContactListener(nullptr);
}

// ---------------------------------------------------------------- records

BodyRecord& PhysicsWorld::newBodyRecord(Object& o, Body* component) {
    auto rec = std::make_unique<BodyRecord>();
    rec->object = &o;
    rec->component = component;
    rec->index = bodies_.size();
    bodies_.push_back(std::move(rec));
    return *bodies_.back();
}

void PhysicsWorld::dropBodyRecord(BodyRecord& b) {
    for (ShapeRecord* s : b.shapes) {
        // Box2D takes the fixtures with the body.
        s->fixtures.clear();
        s->owner = nullptr;
        s->ownerCheck = true;
        markPending(*s);
    }
    b.shapes.clear();
    if (b.body) world_.DestroyBody(b.body);
    b.body = nullptr;
    if (b.pending) unlist(pendingBodies_, &b);
    swapRemove(bodies_, b);
}

void PhysicsWorld::markPending(BodyRecord& b) {
    if (b.pending) return;
    b.pending = true;
    pendingBodies_.push_back(&b);
}

void PhysicsWorld::markPending(ShapeRecord& s) {
    if (s.pending) return;
    s.pending = true;
    pendingShapes_.push_back(&s);
}

void PhysicsWorld::markShapesBelow(Object& o) {
    for (const auto& c : o.components())
        if (auto* s = dynamic_cast<Shape*>(c.get()); s && s->record_) {
            s->record_->ownerCheck = true;
            markPending(*s->record_);
        }
    for (Transform* t : o.transform().children()) markShapesBelow(t->object());
}

void PhysicsWorld::warnOnce(ShapeRecord& s, const std::string& what) {
    if (s.warned) return;
    s.warned = true;
    app_.log().error("physics: " + s.shape->typeName() + " on '" + s.shape->object().path() + "': " + what);
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::addBody(Body& b) {
    BodyRecord& rec = newBodyRecord(b.object(), &b);
    b.world_ = this;
    b.record_ = &rec;
    rec.massDirty = true;
    markPending(rec);
    // Shapes made before this body, or that belonged to a body further up, now join it.
    markShapesBelow(b.object());
}

void PhysicsWorld::removeBody(Body& b) {
    BodyRecord* rec = b.record_;
    b.record_ = nullptr;
    b.world_ = nullptr;
    if (!rec) return;
    dropBodyRecord(*rec);
}

void PhysicsWorld::bodyRunningChanged(Body& b, bool running) {
    BodyRecord* rec = b.record_;
    if (!rec) return;
    // Stopping is at once, so that the body's overlaps end before the next delivery.
    if (!running && rec->body && !inStep_) rec->body->SetEnabled(false);
    markPending(*rec);
}

void PhysicsWorld::bodyTypeChanged(Body& b) {
    if (!b.record_) return;
    b.record_->typeChanged = true;
    markPending(*b.record_);
}

void PhysicsWorld::bodySettingsChanged(Body& b) {
    BodyRecord* rec = b.record_;
    if (!rec || !rec->body) return;
    b2Body* body = rec->body;
    body->SetGravityScale(b.gravityScale());
    body->SetLinearDamping(b.linearDrag());
    body->SetBullet(b.bullet());
    if (body->IsFixedRotation() != b.fixedRotation()) {
        body->SetFixedRotation(b.fixedRotation());
        // Box2D works the mass out again from the shapes; ours is set by hand.
        updateMass(*rec);
    }
}

void PhysicsWorld::bodyMassChanged(Body& b) {
    if (!b.record_) return;
    b.record_->massDirty = true;
    markPending(*b.record_);
}

b2Body* PhysicsWorld::ready(Body& b) {
    if (!b.record_) return nullptr;
    flush(false);
    return b.record_ ? b.record_->body : nullptr;
}

void PhysicsWorld::placed(Body& b, Vec2 position, std::optional<float> rotation) {
    BodyRecord* rec = b.record_;
    Transform& t = b.object().transform();
    Vec3 now = t.position();
    if (finite(position)) t.setPosition({position, now.z});
    if (rotation && std::isfinite(*rotation)) t.setRotation(*rotation);
    if (!rec || !rec->body) return;  // made where the transform is, at the next flush
    teleport(*rec, t.position().xy(), t.rotation());
    rec->syncedVersion = t.chainVersion();
}

void PhysicsWorld::createBody(BodyRecord& b) {
    if (b.body) return;
    Transform& t = b.object->transform();
    Vec2 p = t.position().xy();
    float r = t.rotation();
    if (!finite(p) || !std::isfinite(r)) {
        app_.log().error("physics: '" + b.object->path() + "' has no valid position; its body starts at 0, 0");
        p = {};
        r = 0;
    }
    b2BodyDef def;
    def.position = toB2(p);
    def.angle = r * kDegToRad;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&b);
    if (Body* c = b.component) {
        def.type = b2TypeOf(c->type());
        def.fixedRotation = c->fixedRotation();
        def.bullet = c->bullet();
        def.gravityScale = c->gravityScale();
        def.linearDamping = c->linearDrag();
        def.enabled = c->running();
    } else {
        def.type = b2_staticBody;
    }
    b.body = world_.CreateBody(&def);
    b.typeChanged = false;
    b.massDirty = true;
    b.lastPosition = b.previousPosition = b.currentPosition = p;
    b.lastRotation = b.previousRotation = b.currentRotation = r;
    b.lastScale = t.lossyScale();
    b.syncedVersion = t.chainVersion();
}

void PhysicsWorld::updateMass(BodyRecord& b) {
    b.massDirty = false;
    if (!b.body || !b.component || b.body->GetType() != b2_dynamicBody) return;
    b.body->ResetMassData();
    b2MassData md;
    b.body->GetMassData(&md);
    float mass = b.component->mass();
    // The shapes give the shape of the mass (its centre and how it turns); the Body says
    // how much there is, whatever the shapes' size.
    float offCentre = b2Dot(md.center, md.center);
    float turning = md.mass > 0 ? (md.I - md.mass * offCentre) * (mass / md.mass) : 0;
    if (md.mass <= 0) md.center.SetZero();
    // Box2D takes the inertia about the body's origin and aborts if, less the centre's
    // share, nothing is left: shapes far from their body's origin would round to that.
    md.I = turning > 1e-3f * mass * offCentre && turning > 0 ? turning + mass * offCentre : 0;
    md.mass = mass;
    b.body->SetMassData(&md);
}

// ---------------------------------------------------------------- shapes

// The route service rebuilds its grid when the generation moves on: only shapes of the
// level's geometry count.
void PhysicsWorld::obstacleChanged(const Shape& s) {
    if (s.object().compareTag("Obstacle")) ++obstacleGeneration_;
}

void PhysicsWorld::addShape(Shape& s) {
    obstacleChanged(s);
    auto rec = std::make_unique<ShapeRecord>();
    rec->shape = &s;
    rec->index = shapes_.size();
    rec->layer = s.object().layer();
    s.world_ = this;
    s.record_ = rec.get();
    shapes_.push_back(std::move(rec));
    markPending(*s.record_);
}

void PhysicsWorld::removeShape(Shape& s) {
    obstacleChanged(s);
    ShapeRecord* rec = s.record_;
    s.record_ = nullptr;
    s.world_ = nullptr;
    if (!rec) return;
    destroyFixtures(*rec);
    detach(*rec);
    if (rec->ownStatic) dropBodyRecord(*rec->ownStatic);
    rec->ownStatic = nullptr;
    if (rec->pending) unlist(pendingShapes_, rec);
    swapRemove(shapes_, *rec);
}

void PhysicsWorld::shapeRunningChanged(Shape& s, bool running) {
    ShapeRecord* rec = s.record_;
    if (!rec) return;
    obstacleChanged(s);
    // A shape that stops leaves the world at once: queries no longer find it, and its
    // overlaps end with exits at the next delivery, while its object can still be found.
    if (!running && !inStep_) destroyFixtures(*rec);
    markPending(*rec);
}

void PhysicsWorld::shapeGeometryChanged(Shape& s) {
    if (!s.record_) return;
    obstacleChanged(s);
    s.record_->geometryDirty = true;
    markPending(*s.record_);
}

void PhysicsWorld::shapeTriggerChanged(Shape& s) {
    if (!s.record_) return;
    obstacleChanged(s);
    // A trigger and a solid shape report different things: the overlap ends as one and
    // begins as the other.
    s.record_->rebuild = true;
    markPending(*s.record_);
}

void PhysicsWorld::shapeMaterialChanged(Shape& s) {
    ShapeRecord* rec = s.record_;
    if (!rec || rec->fixtures.empty() || !rec->owner || !rec->owner->body) return;
    for (b2Fixture* f : rec->fixtures) {
        f->SetFriction(s.material().friction);
        f->SetRestitution(s.material().bounciness);
    }
    // Touching contacts mixed the old values when they began.
    for (b2ContactEdge* e = rec->owner->body->GetContactList(); e; e = e->next) {
        b2Contact* c = e->contact;
        if (recordOf(c->GetFixtureA()) == rec || recordOf(c->GetFixtureB()) == rec) {
            c->ResetFriction();
            c->ResetRestitution();
        }
    }
}

BodyRecord& PhysicsWorld::ownerFor(ShapeRecord& s) {
    for (Object* o = &s.shape->object(); o; o = o->parent())
        if (Body* b = o->get<Body>(); b && b->record_) return *b->record_;
    if (!s.ownStatic) s.ownStatic = &newBodyRecord(s.shape->object(), nullptr);
    return *s.ownStatic;
}

void PhysicsWorld::attach(ShapeRecord& s, BodyRecord& owner) {
    s.owner = &owner;
    owner.shapes.push_back(&s);
}

void PhysicsWorld::detach(ShapeRecord& s) {
    if (!s.owner) return;
    unlist(s.owner->shapes, &s);
    s.owner->massDirty = true;
    markPending(*s.owner);
    s.owner = nullptr;
}

void PhysicsWorld::destroyFixtures(ShapeRecord& s) {
    if (s.fixtures.empty()) return;
    if (s.owner && s.owner->body) {
        for (b2Fixture* f : s.fixtures) s.owner->body->DestroyFixture(f);
        s.owner->massDirty = true;
        markPending(*s.owner);
    }
    s.fixtures.clear();
}

std::uint64_t PhysicsWorld::relativeVersion(const ShapeRecord& s) const {
    std::uint64_t v = 0;
    const Object* stop = s.owner ? s.owner->object : nullptr;
    for (const Object* o = &s.shape->object(); o && o != stop; o = o->parent())
        v = std::max(v, o->transform().version());
    return v;
}

void PhysicsWorld::createFixtures(ShapeRecord& s) {
    s.geometryDirty = false;
    s.rebuild = false;
    BodyRecord& owner = *s.owner;
    if (!owner.body) return;
    Shape& shape = *s.shape;
    ShapeGeometry g;
    shape.geometry(g);
    if (!g.finite()) {
        warnOnce(s, "its transform is not a finite number; it takes no part until it is");
        return;
    }
    // The body's frame is its object's transform; the shape is placed on it from there.
    Transform& frame = owner.object->transform();
    Vec2 framePos = frame.position().xy();
    float frameRot = frame.rotation();
    auto local = [&](Vec2 p) { return toB2(rotateDegrees(p - framePos, -frameRot)); };

    b2FixtureDef def;
    def.friction = shape.material().friction;
    def.restitution = shape.material().bounciness;
    def.isSensor = shape.trigger();
    // Triggers weigh nothing: the feet sensor must not shift the player's mass.
    def.density = shape.trigger() ? 0.0f : 1.0f;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&s);
    s.layer = shape.object().layer();

    for (int i = 0; i < g.partCount; ++i) {
        const ShapePart& part = g.parts[static_cast<std::size_t>(i)];
        if (part.kind == ShapePart::Kind::Box) {
            b2PolygonShape box;
            box.SetAsBox(part.halfSize.x, part.halfSize.y, local(part.center), (part.angle - frameRot) * kDegToRad);
            def.shape = &box;
            s.fixtures.push_back(owner.body->CreateFixture(&def));
        } else {
            b2CircleShape circle;
            circle.m_p = local(part.center);
            circle.m_radius = part.radius;
            def.shape = &circle;
            s.fixtures.push_back(owner.body->CreateFixture(&def));
        }
    }
    if (dynamic_cast<ChainShape*>(&shape)) {
        std::vector<b2Vec2> points = usableChain(g.chain, g.loop, framePos, frameRot);
        std::size_t needed = g.loop ? 3 : 2;
        if (points.size() < needed) {
            warnOnce(s, "needs at least " + std::to_string(needed) + " points that are not on top of each other" +
                            (g.loop ? " to make a loop" : ""));
        } else {
            b2ChainShape chain;
            auto count = static_cast<int32>(points.size());
            if (g.loop) {
                chain.CreateLoop(points.data(), count);
            } else {
                // Ghost ends continue the first and last edges straight on.
                b2Vec2 before = points[0] + (points[0] - points[1]);
                b2Vec2 after = points[points.size() - 1] + (points[points.size() - 1] - points[points.size() - 2]);
                chain.CreateChain(points.data(), count, before, after);
            }
            def.shape = &chain;
            s.fixtures.push_back(owner.body->CreateFixture(&def));
        }
    }
    s.relativeVersion = relativeVersion(s);
    owner.massDirty = true;
    // A sleeping body would not notice a shape that now overlaps something.
    owner.body->SetAwake(true);
    markPending(owner);
}

bool PhysicsWorld::reshapeInPlace(ShapeRecord& s) {
    Shape& shape = *s.shape;
    if (dynamic_cast<ChainShape*>(&shape)) return false;
    ShapeGeometry g;
    shape.geometry(g);
    if (!g.finite()) {
        warnOnce(s, "its transform is not a finite number; it keeps its last size");
        s.geometryDirty = false;
        return true;
    }
    if (static_cast<std::size_t>(g.partCount) != s.fixtures.size()) return false;
    BodyRecord& owner = *s.owner;
    Transform& frame = owner.object->transform();
    Vec2 framePos = frame.position().xy();
    float frameRot = frame.rotation();
    for (int i = 0; i < g.partCount; ++i) {
        const ShapePart& part = g.parts[static_cast<std::size_t>(i)];
        b2Shape* target = s.fixtures[static_cast<std::size_t>(i)]->GetShape();
        bool box = part.kind == ShapePart::Kind::Box;
        if ((box && target->GetType() != b2Shape::e_polygon) || (!box && target->GetType() != b2Shape::e_circle))
            return false;
    }
    // Changing the shapes under their fixtures keeps the contacts: a player who shrinks to
    // slide, or turns round, goes on touching the ground without an exit and an enter.
    for (int i = 0; i < g.partCount; ++i) {
        const ShapePart& part = g.parts[static_cast<std::size_t>(i)];
        b2Shape* target = s.fixtures[static_cast<std::size_t>(i)]->GetShape();
        Vec2 center = rotateDegrees(part.center - framePos, -frameRot);
        if (part.kind == ShapePart::Kind::Box) {
            static_cast<b2PolygonShape*>(target)->SetAsBox(part.halfSize.x, part.halfSize.y, toB2(center),
                                                           (part.angle - frameRot) * kDegToRad);
        } else {
            auto* circle = static_cast<b2CircleShape*>(target);
            circle->m_p = toB2(center);
            circle->m_radius = part.radius;
        }
    }
    s.geometryDirty = false;
    s.relativeVersion = relativeVersion(s);
    owner.body->SetAwake(true);
    owner.massDirty = true;
    owner.proxiesDirty = true;
    markPending(owner);
    return true;
}

bool PhysicsWorld::updateShape(ShapeRecord& s, bool inStep) {
    if (!s.shape->running()) return true;  // made again when it runs again
    if (s.ownerCheck || !s.owner) {
        BodyRecord& want = ownerFor(s);
        if (&want != s.owner) {
            if (!s.fixtures.empty() && !inStep) return false;
            destroyFixtures(s);
            detach(s);
            attach(s, want);
        }
        s.ownerCheck = false;
        if (s.ownStatic && s.ownStatic != s.owner) {
            dropBodyRecord(*s.ownStatic);
            s.ownStatic = nullptr;
        }
    }
    createBody(*s.owner);
    if (s.fixtures.empty()) {
        createFixtures(s);
        return true;
    }
    if (s.rebuild) {
        if (!inStep) return false;
        destroyFixtures(s);
        createFixtures(s);
        return true;
    }
    if (s.geometryDirty && !reshapeInPlace(s)) {
        if (!inStep) return false;
        destroyFixtures(s);
        createFixtures(s);
    }
    return true;
}

bool PhysicsWorld::settleBody(BodyRecord& b, bool inStep) {
    createBody(b);
    bool done = true;
    if (Body* c = b.component) {
        if (b.typeChanged) {
            if (inStep) {
                b.body->SetType(b2TypeOf(c->type()));
                // The type change ends every contact of the body; this makes the world
                // find them again in this step rather than the next, so an overlap that
                // goes on shows no exit.
                b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());
                b.typeChanged = false;
                b.massDirty = true;
            } else {
                done = false;
            }
        }
        if (b.body->IsEnabled() != c->running()) b.body->SetEnabled(c->running());
    }
    if (b.massDirty) updateMass(b);
    if (b.proxiesDirty) {
        // Shapes changed in place: the broad phase learns their new size from this.
        b.proxiesDirty = false;
        b.body->SetTransform(b.body->GetPosition(), b.body->GetAngle());
    }
    return done;
}

void PhysicsWorld::flush(bool inStep) {
    std::vector<BodyRecord*> heldBodies;
    std::vector<ShapeRecord*> heldShapes;
    // Shapes first (they make their bodies as needed), then the bodies they marked, so
    // that a body's mass is worked out once all its shapes are in place.
    for (int round = 0; round < 4 && (!pendingBodies_.empty() || !pendingShapes_.empty()); ++round) {
        std::vector<ShapeRecord*> shapes = std::move(pendingShapes_);
        pendingShapes_.clear();
        for (ShapeRecord* s : shapes) {
            s->pending = false;
            if (!updateShape(*s, inStep)) heldShapes.push_back(s);
        }
        std::vector<BodyRecord*> bodies = std::move(pendingBodies_);
        pendingBodies_.clear();
        for (BodyRecord* b : bodies) {
            b->pending = false;
            if (!settleBody(*b, inStep)) heldBodies.push_back(b);
        }
    }
    for (BodyRecord* b : heldBodies) markPending(*b);
    for (ShapeRecord* s : heldShapes) markPending(*s);
}

}  // namespace host::detail
