/*
 * Keeps a tree of transforms that store only values relative to their parent; world values are
 * worked out by walking up the parent pointers on each call, with no cache. The world setters
 * convert into the parent's space and then use the local setters, which stamp each change with a
 * new number from one shared clock. setParent keeps both sides of a link in step and refuses
 * loops, because the upward walks end only in a tree.
 */
#include "host/core/Transform.h"

#include <algorithm>

namespace host {

namespace {
// One counter for all transforms, so that a change anywhere up a chain always raises the
// chain's highest version.
std::uint64_t g_transformClock = 0;
// A scale of 0 has no inverse; answering 0 keeps infinities and NaN out of the converted point.
float safeInverse(float s) { return std::fabs(s) < 1e-12f ? 0.0f : 1.0f / s; }
}  // namespace

void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    version_ = ++g_transformClock;
}

void Transform::setLocalRotation(float degrees) {
    localRotation_ = degrees;
    version_ = ++g_transformClock;
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    version_ = ++g_transformClock;
}

// Scales, turns, then shifts, and z is only shifted. With scale 2, rotation 90 and position (5,
// 0), the point (1, 0) becomes (2, 0), (0, 2) and at last (5, 2).
Vec3 Transform::transformPoint(Vec3 local) const {
    Vec2 scaled{local.x * localScale_.x, local.y * localScale_.y};
    Vec2 turned = rotateDegrees(scaled, localRotation_);
    Vec3 inParent{localPosition_.x + turned.x, localPosition_.y + turned.y, localPosition_.z + local.z};
    return parent_ ? parent_->transformPoint(inParent) : inParent;
}

// Undoes transformPoint in the opposite order, so the outermost parent is undone first.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
    Vec2 d{inParent.x - localPosition_.x, inParent.y - localPosition_.y};
    Vec2 unturned = rotateDegrees(d, -localRotation_);
    return {unturned.x * safeInverse(localScale_.x), unturned.y * safeInverse(localScale_.y),
            inParent.z - localPosition_.z};
}

Vec3 Transform::position() const {
    return parent_ ? parent_->transformPoint(localPosition_) : localPosition_;
}

void Transform::setPosition(Vec3 world) {
    setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

// Angles simply add up and are not wrapped: 270 under 180 gives 450.
float Transform::rotation() const {
    return parent_ ? parent_->rotation() + localRotation_ : localRotation_;
}

void Transform::setRotation(float degrees) {
    setLocalRotation(parent_ ? degrees - parent_->rotation() : degrees);
}

Vec3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    Vec3 p = parent_->lossyScale();
    return {p.x * localScale_.x, p.y * localScale_.y, p.z * localScale_.z};
}

Vec2 Transform::up() const { return rotateDegrees({0, 1}, rotation()); }

Vec2 Transform::right() const { return rotateDegrees({1, 0}, rotation()); }

Vec3 Transform::rotateOffset(Vec3 offset) const {
    Vec2 r = rotateDegrees(offset.xy(), rotation());
    return {r.x, r.y, offset.z};
}

void Transform::setParent(Transform* parent, bool keepWorld) {
    if (parent == parent_ || parent == this) return;
    if (parent && isAncestorOf(*parent)) return;  // would make a loop
    // Read before parent_ changes, since both values depend on the old chain. Scale is not carried
    // over, so the world size may change.
    Vec3 world = position();
    float worldRot = rotation();
    if (parent_) parent_->detachChild(this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        setPosition(world);
        setRotation(worldRot);
    }
    // Needed when keepWorld is false, as no setter ran; the fresh number also tops every version
    // in the old chain.
    version_ = ++g_transformClock;
}

bool Transform::isAncestorOf(const Transform& t) const {
    for (const Transform* p = t.parent_; p; p = p->parent_)
        if (p == this) return true;
    return false;
}

std::uint64_t Transform::chainVersion() const {
    std::uint64_t v = 0;
    for (const Transform* p = this; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

// Leaves c's parent_ as it is; setParent overwrites it right after.
void Transform::detachChild(Transform* c) {
    children_.erase(std::remove(children_.begin(), children_.end(), c), children_.end());
}

}  // namespace host
