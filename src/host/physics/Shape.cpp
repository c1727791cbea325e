/*
 * Keeps a shape's settings and its tie to the physics world: changes are stored here and, once
 * onAdded has set world_, reported to it. Subclasses fill a ShapeGeometry in geometry(), using the
 * world-space helpers here, and call geometryChanged() after changing their own fields.
 */
#include "host/physics/Shape.h"

#include <cmath>

#include "host/core/App.h"
#include "host/physics/Body.h"
#include "host/physics/Physics.h"
#include "host/physics/detail/PhysicsWorld.h"

namespace host {

Shape::~Shape() {
    // A shape made and dropped without ever being added (a failed scene build) has no
    // record; one that was added left the world in onRemoved.
    if (world_ && record_) world_->removeShape(*this);
}

void Shape::setOffset(Vec2 offset) {
    offset_ = offset;
    geometryChanged();
}

void Shape::setTrigger(bool trigger) {
    if (trigger == trigger_) return;
    trigger_ = trigger;
    if (world_) world_->shapeTriggerChanged(*this);
}

void Shape::setMaterial(const PhysicsMaterial& material) {
    material_ = material;
    if (world_) world_->shapeMaterialChanged(*this);
}

void Shape::geometryChanged() {
    if (world_) world_->shapeGeometryChanged(*this);
}

Bounds Shape::bounds() const {
    // Computed from the current transform at each call, not cached.
    ShapeGeometry g;
    geometry(g);
    return g.bounds();
}

Body* Shape::body() const {
    // Starts at the shape's own object and climbs, so the nearest body wins; null means none up to
    // the root.
    for (Object* o = &object(); o; o = o->parent())
        if (Body* b = o->get<Body>()) return b;
    return nullptr;
}

Vec2 Shape::worldPoint(Vec2 local) const { return object().transform().transformPoint({local, 0}).xy(); }

Vec2 Shape::worldScale() const {
    Vec3 s = object().transform().lossyScale();
    // Mirroring is dropped: scale (-2, 1) comes back as (2, 1).
    return {std::fabs(s.x), std::fabs(s.y)};
}

float Shape::worldRotation() const { return object().transform().rotation(); }

void Shape::onAdded() {
    if (auto* physics = app().service<Physics>()) {
        world_ = &physics->world();
        world_->addShape(*this);
    }
}

void Shape::onRemoved() {
    if (world_) world_->removeShape(*this);
}

void Shape::onRunningChanged(bool running) {
    if (world_) world_->shapeRunningChanged(*this, running);
}

}  // namespace host
