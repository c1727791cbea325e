// The development overlay: every shape as the world has it. Rays draw themselves when
// they are cast.
#include "host/core/DebugLines.h"
#include "host/physics/detail/PhysicsWorld.h"
#include "host/physics/Shape.h"

namespace host::detail {

namespace {

constexpr Color kStatic{0.45f, 0.6f, 0.9f, 1};
constexpr Color kKinematic{0.75f, 0.5f, 0.95f, 1};
constexpr Color kAwake{0.35f, 0.95f, 0.45f, 1};
constexpr Color kAsleep{0.3f, 0.55f, 0.35f, 1};
constexpr Color kTrigger{0.3f, 0.85f, 0.9f, 1};
constexpr Color kTriggerLit{1, 0.9f, 0.2f, 1};

// The contact list belongs to the body, so each contact is checked for this very fixture. Box2D
// lists a contact once the bounding boxes meet; IsTouching tells a real overlap.
bool touching(const b2Fixture* f) {
    for (const b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next)
        if (e->contact->IsTouching() && (e->contact->GetFixtureA() == f || e->contact->GetFixtureB() == f)) return true;
    return false;
}

// The sensor test comes before the body type, so a trigger on a sleeping body still shows as a
// trigger.
Color colourOf(const b2Fixture* f) {
    if (f->IsSensor()) return touching(f) ? kTriggerLit : kTrigger;
    const b2Body* b = f->GetBody();
    switch (b->GetType()) {
    case b2_staticBody: return kStatic;
    case b2_kinematicBody: return kKinematic;
    default: return b->IsAwake() ? kAwake : kAsleep;
    }
}

void drawFixture(const b2Fixture* f, DebugLines& lines) {
    const b2Transform& xf = f->GetBody()->GetTransform();
    Color c = colourOf(f);
    // Box2D keeps vertices in the body's space, so the body's transform is applied first.
    auto world = [&](b2Vec2 p) { return fromB2(b2Mul(xf, p)); };
    switch (f->GetType()) {
    case b2Shape::e_polygon: {
        auto* poly = static_cast<const b2PolygonShape*>(f->GetShape());
        // The modulo closes the outline: with four vertices the last edge runs from 3 to (3 + 1) %
        // 4 = 0.
        for (int32 i = 0; i < poly->m_count; ++i)
            lines.line(world(poly->m_vertices[i]), world(poly->m_vertices[(i + 1) % poly->m_count]), c);
        break;
    }
    case b2Shape::e_circle: {
        auto* circle = static_cast<const b2CircleShape*>(f->GetShape());
        constexpr int kSegments = 16;
        b2Vec2 centre = circle->m_p;
        float r = circle->m_radius;
        for (int i = 0; i < kSegments; ++i) {
            float a0 = 2 * b2_pi * static_cast<float>(i) / kSegments;
            float a1 = 2 * b2_pi * static_cast<float>(i + 1) / kSegments;
            lines.line(world(centre + r * b2Vec2(std::cos(a0), std::sin(a0))),
                       world(centre + r * b2Vec2(std::cos(a1), std::sin(a1))), c);
        }
        // A spoke shows the turning.
        lines.line(world(centre), world(centre + b2Vec2(r, 0)), c);
        break;
    }
    case b2Shape::e_chain: {
        auto* chain = static_cast<const b2ChainShape*>(f->GetShape());
        // No wrap is needed, as Box2D stores a loop's first vertex again at its end; an open chain
        // of 4 vertices gives 3 edges.
        for (int32 i = 0; i + 1 < chain->m_count; ++i)
            lines.line(world(chain->m_vertices[i]), world(chain->m_vertices[i + 1]), c);
        break;
    }
    default: break;
    }
}

}  // namespace

// Draws the fixtures without flushing or asking the shapes for their geometry, so a transform
// moved since the last sync still shows at its old place, and a shape without fixtures draws
// nothing.
void PhysicsWorld::debugDraw(DebugLines& lines) const {
    for (const auto& s : shapes_)
        for (const b2Fixture* f : s->fixtures) drawFixture(f, lines);
}

}  // namespace host::detail
