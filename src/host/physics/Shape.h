#pragma once
#include "host/core/Component.h"
#include "host/core/Vec.h"
#include "host/core/Fields.h"
#include "host/physics/Bounds.h"
#include "host/physics/PhysicsMaterial.h"
#include "host/physics/ShapeGeometry.h"

namespace host {

class Body;
namespace detail {
class PhysicsWorld;
struct ShapeRecord;
}  // namespace detail

// A collision shape. It follows its object's transform: position, rotation and scale,
// negative scale mirroring its offset. It belongs to the nearest Body on its object or
// above it; with no Body anywhere above, it is a static shape of its own (and may still
// be moved through its transform). A trigger reports overlaps instead of colliding.
//
// Data fields shared by every shape: "Offset" [x, y] (in the object's local units),
// "Trigger" (flag), "Material" (a name in assets/physics/ or {"friction", "bounciness"}).
class Shape : public Component {
public:
    ~Shape() override;

    Vec2 offset() const { return offset_; }
    void setOffset(Vec2 offset);
    bool trigger() const { return trigger_; }
    void setTrigger(bool trigger);
    const PhysicsMaterial& material() const { return material_; }
    void setMaterial(const PhysicsMaterial& material);

    // The world-space box around the shape as its transform places it now.
    Bounds bounds() const;
    // The body this shape moves with; null for a static shape of its own.
    Body* body() const;

    // The shape in world units, as its transform places it now.
    virtual void geometry(ShapeGeometry& out) const = 0;

    void onAdded() override;
    void onRemoved() override;
    void onRunningChanged(bool running) override;

protected:
    template <class T>
    static void describeShape(Fields<T>& f) {
        f.property("Offset", &Shape::setOffset);
        f.property("Trigger", &Shape::setTrigger);
        f.property("Material", &Shape::setMaterial);
    }
    // The size or layout changed: the physics world updates the shape before it next
    // looks at it.
    void geometryChanged();

    // Helpers for geometry(): a point of the object's local space in the world, the
    // object's world scale (absolute) and rotation.
    Vec2 worldPoint(Vec2 local) const;
    Vec2 worldScale() const;
    float worldRotation() const;

private:
    friend class detail::PhysicsWorld;
    detail::PhysicsWorld* world_ = nullptr;
    detail::ShapeRecord* record_ = nullptr;
    Vec2 offset_{};
    bool trigger_ = false;
    PhysicsMaterial material_;
};

}  // namespace host
