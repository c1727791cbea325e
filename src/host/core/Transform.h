#pragma once
#include <cstdint>
#include <vector>

#include "host/core/Vec.h"

namespace host {

class Object;

// Position, rotation about the depth axis (degrees) and scale, relative to the parent.
// World values are derived through the parent chain. Up and right follow the rotation
// only, never the scale: a mirrored (negative x scale) player still has right = +x.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(&owner) {}

    Object& object() const { return *owner_; }

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    float localRotation() const { return localRotation_; }
    void setLocalRotation(float degrees);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);

    Vec3 position() const;
    void setPosition(Vec3 world);
    float rotation() const;
    void setRotation(float degrees);
    // Product of the scales up the chain, axis by axis.
    Vec3 lossyScale() const;
    // Moves by a world-space offset.
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }

    Vec2 up() const;
    Vec2 right() const;
    // The world rotation applied to an offset (z passes through).
    Vec3 rotateOffset(Vec3 offset) const;
    // A point in this object's local space, in world space, and back.
    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;

    Transform* parent() const { return parent_; }
    const std::vector<Transform*>& children() const { return children_; }
    // Keeps the world position when `keepWorld` is true.
    void setParent(Transform* parent, bool keepWorld = true);
    bool isAncestorOf(const Transform& t) const;

    // Bumped on every change of this transform (not of its parents); services that mirror
    // transforms (physics, drawing) use it to see what game code moved.
    std::uint64_t version() const { return version_; }
    // Highest version up the chain: it rises whenever the world transform may have changed.
    std::uint64_t chainVersion() const;

private:
    friend class Object;
    friend class ObjectRegistry;
    void detachChild(Transform* c);

    Object* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 0;
};

}  // namespace host
