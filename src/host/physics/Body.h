#pragma once
#include <string>

#include "host/core/Component.h"
#include "host/core/Vec.h"
#include "host/core/Fields.h"

namespace host {

namespace detail {
class PhysicsWorld;
struct BodyRecord;
}  // namespace detail

enum class BodyType { Dynamic, Kinematic, Static };

// A body's mass as data gives it: a number above 0.
struct BodyMass {
    float value = 1;
};

template <>
struct FieldReader<BodyType> {
    static constexpr const char* kind = "a body type (\"dynamic\", \"kinematic\" or \"static\")";
    static std::string read(const DataValue& v, BodyType& out, BindContext& ctx);
};
template <>
struct FieldReader<BodyMass> {
    static constexpr const char* kind = "a mass (a number above 0)";
    static std::string read(const DataValue& v, BodyMass& out, BindContext& ctx);
};

// A simulated body: the object moves as physics moves it, carrying the shapes on it and
// below it. Moving the object through its transform teleports the body.
//
// Data fields: "BodyType" (dynamic, kinematic, static; "type" names the component),
// "Mass" (default 1, whatever the shapes' size), "GravityScale" (1), "FixedRotation"
// (false), "LinearDrag" (0), "Bullet" (continuous collision also against other moving
// bodies, for small fast projectiles), "Interpolate" (drawn smoothly between steps).
//
// No body moves more than 2 units in one physics step (100 units/s at 0.02 s); faster
// velocities are cut to that.
class Body : public Component {
public:
    static void describe(Fields<Body>& f) {
        f.property("BodyType", &Body::setType);
        f.property("Mass", &Body::setMassFromData);
        f.property("GravityScale", &Body::setGravityScale);
        f.property("FixedRotation", &Body::setFixedRotation);
        f.property("LinearDrag", &Body::setLinearDrag);
        f.property("Bullet", &Body::setBullet);
        f.property("Interpolate", &Body::setInterpolate);
    }
    ~Body() override;

    BodyType type() const { return type_; }
    void setType(BodyType type);
    float mass() const { return mass_; }
    // Values that are not above 0 are ignored.
    void setMass(float mass);
    float gravityScale() const { return gravityScale_; }
    void setGravityScale(float scale);
    bool fixedRotation() const { return fixedRotation_; }
    void setFixedRotation(bool fixed);
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float drag);
    bool bullet() const { return bullet_; }
    void setBullet(bool bullet);
    bool interpolate() const { return interpolate_; }
    void setInterpolate(bool on);

    // Velocity in units per second.
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    // Degrees per second, anticlockwise; a body with fixed rotation does not turn.
    float angularVelocity() const;
    void setAngularVelocity(float degreesPerSecond);
    // An instant change of momentum: the velocity changes by impulse / mass at once.
    void impulse(Vec2 impulse);
    // A push integrated over the next physics step (velocity changes by force / mass x
    // step); apply it again every step it should last. Both wake a sleeping body.
    void force(Vec2 force);

    // Where the body is (the object's world position) and its rotation in degrees.
    Vec2 position() const;
    void setPosition(Vec2 p);
    float rotation() const;
    void setRotation(float degrees);

    bool sleeping() const;
    void wakeUp();

    void onAdded() override;
    void onRemoved() override;
    void onRunningChanged(bool running) override;

private:
    friend class detail::PhysicsWorld;
    void setMassFromData(BodyMass m) { setMass(m.value); }
    detail::PhysicsWorld* world_ = nullptr;
    detail::BodyRecord* record_ = nullptr;
    BodyType type_ = BodyType::Dynamic;
    float mass_ = 1.0f;
    float gravityScale_ = 1.0f;
    bool fixedRotation_ = false;
    float linearDrag_ = 0.0f;
    bool bullet_ = false;
    bool interpolate_ = false;
};

}  // namespace host
