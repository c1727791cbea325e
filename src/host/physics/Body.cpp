/*
 * Holds a body's settings as plain fields and passes changes on once the body belongs to a physics
 * world. The readers turn data values into a type or mass, and the setters drop unusable numbers,
 * keeping the old value. Settings made before onAdded are stored here, while velocities, impulses
 * and forces have no field: they go straight to the Box2D body that ready() returns and are lost
 * when there is none. Position and rotation are read from the object's transform.
 */
#include "host/physics/Body.h"

#include <cmath>

#include "host/core/App.h"
#include "host/physics/Physics.h"
#include "host/physics/detail/PhysicsWorld.h"

namespace host {

namespace {
bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
// Box2D gives a body without mass a mass of 1; a tiny floor keeps ours what it says.
constexpr float kMinMass = 0.0001f;
}  // namespace

std::string FieldReader<BodyType>::read(const DataValue& v, BodyType& out, BindContext&) {
    if (v.isString()) {
        const std::string& s = v.asString();
        // The comma expression assigns out and then returns the empty string that means success.
        // Two spellings match for each type, so "DYNAMIC" falls through to the error and leaves
        // out unchanged.
        if (s == "dynamic" || s == "Dynamic") return out = BodyType::Dynamic, std::string{};
        if (s == "kinematic" || s == "Kinematic") return out = BodyType::Kinematic, std::string{};
        if (s == "static" || s == "Static") return out = BodyType::Static, std::string{};
    }
    return std::string("expected ") + kind + ", got " + v.describe();
}

Body::~Body() {
    if (world_ && record_) world_->removeBody(*this);
}

void Body::setType(BodyType type) {
    if (type == type_) return;
    type_ = type;
    if (world_) world_->bodyTypeChanged(*this);
}

std::string FieldReader<BodyMass>::read(const DataValue& v, BodyMass& out, BindContext&) {
    // Written as a negated >= so that NaN, for which the comparison is false, is refused too. The
    // floor is kMinMass rather than 0: 0.00005 is an error, 0.001 passes.
    if (!v.isNumber() || !(v.asNumber() >= kMinMass) || !std::isfinite(v.asNumber()))
        return std::string("expected ") + kind + ", got " + v.describe();
    out.value = static_cast<float>(v.asNumber());
    return {};
}

void Body::setMass(float mass) {
    if (!(mass >= kMinMass) || !std::isfinite(mass)) return;
    mass_ = mass;
    if (world_) world_->bodyMassChanged(*this);
}

void Body::setGravityScale(float scale) {
    if (!std::isfinite(scale)) return;
    gravityScale_ = scale;
    if (world_) world_->bodySettingsChanged(*this);
}

void Body::setFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (world_) world_->bodySettingsChanged(*this);
}

void Body::setLinearDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0) return;
    linearDrag_ = drag;
    if (world_) world_->bodySettingsChanged(*this);
}

void Body::setBullet(bool bullet) {
    bullet_ = bullet;
    if (world_) world_->bodySettingsChanged(*this);
}

void Body::setInterpolate(bool on) { interpolate_ = on; }

Vec2 Body::velocity() const {
    b2Body* b = world_ ? world_->ready(const_cast<Body&>(*this)) : nullptr;
    return b ? detail::fromB2(b->GetLinearVelocity()) : Vec2{};
}

void Body::setVelocity(Vec2 v) {
    if (!finite(v)) return;
    if (b2Body* b = world_ ? world_->ready(*this) : nullptr) {
        b->SetLinearVelocity(detail::toB2(v));
        // Box2D wakes a body by itself for a nonzero velocity; this wakes it for a zero one as
        // well.
        b->SetAwake(true);
    }
}

float Body::angularVelocity() const {
    b2Body* b = world_ ? world_->ready(const_cast<Body&>(*this)) : nullptr;
    return b ? b->GetAngularVelocity() * kRadToDeg : 0.0f;
}

void Body::setAngularVelocity(float degreesPerSecond) {
    // Fixed rotation drops the value instead of keeping it for later. Box2D counts in radians: 180
    // degrees per second is passed as about 3.14.
    if (!std::isfinite(degreesPerSecond) || fixedRotation_) return;
    if (b2Body* b = world_ ? world_->ready(*this) : nullptr) b->SetAngularVelocity(degreesPerSecond * kDegToRad);
}

void Body::impulse(Vec2 impulse) {
    if (!finite(impulse)) return;
    if (b2Body* b = world_ ? world_->ready(*this) : nullptr) b->ApplyLinearImpulseToCenter(detail::toB2(impulse), true);
}

void Body::force(Vec2 force) {
    if (!finite(force)) return;
    if (b2Body* b = world_ ? world_->ready(*this) : nullptr) b->ApplyForceToCenter(detail::toB2(force), true);
}

Vec2 Body::position() const { return object().transform().position().xy(); }

void Body::setPosition(Vec2 p) {
    // In a world the move goes through placed(), with no rotation given; outside one the transform
    // is written directly and keeps its z.
    if (world_)
        world_->placed(*this, p, std::nullopt);
    else if (finite(p))
        object().transform().setPosition({p, object().transform().position().z});
}

float Body::rotation() const { return object().transform().rotation(); }

void Body::setRotation(float degrees) {
    if (world_)
        world_->placed(*this, position(), degrees);
    else if (std::isfinite(degrees))
        object().transform().setRotation(degrees);
}

bool Body::sleeping() const {
    b2Body* b = world_ ? world_->ready(const_cast<Body&>(*this)) : nullptr;
    return b && !b->IsAwake();
}

void Body::wakeUp() {
    if (b2Body* b = world_ ? world_->ready(*this) : nullptr) b->SetAwake(true);
}

void Body::onAdded() {
    // Without a Physics service world_ stays null, and the component goes on as stored settings
    // plus the transform.
    if (auto* physics = app().service<Physics>()) physics->world().addBody(*this);
}

void Body::onRemoved() {
    if (world_) world_->removeBody(*this);
}

void Body::onRunningChanged(bool running) {
    if (world_) world_->bodyRunningChanged(*this, running);
}

}  // namespace host
