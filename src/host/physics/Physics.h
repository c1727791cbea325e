#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/ObstacleSource.h"
#include "host/core/PoseInterpolation.h"
#include "host/core/Service.h"
#include "host/core/Vec.h"
#include "host/physics/PhysicsMaterial.h"
#include "host/physics/RaycastHit.h"

namespace host {

class App;
class Object;
class Shape;
namespace detail {
class PhysicsWorld;
}

// The 2D physics of the scene, on Box2D: steps the world at the fixed physics rate,
// keeps bodies and transforms in step, and delivers contacts and trigger overlaps to
// behaviours after each world step (so a hook may create and remove objects and push
// bodies). Gravity comes from the setting "physics.gravity" (a number for y, or [x, y]).
//
// Layer masks: bit n set means layer n is passed through, as the game's layerMask reads.
class Physics : public Service, public PoseInterpolation, public ObstacleSource {
public:
    static constexpr float kDefaultGravity = -9.81f;

    explicit Physics(App& app);
    ~Physics() override;

    // The first shape along the ray, within `length`. Triggers are passed through unless
    // asked for. A shape the ray starts in is passed through when the ray leaves it (a
    // caster looking out of its own body); a ray that starts and ends inside one shape
    // meets it at distance 0 (a short ground probe that starts in the ground).
    std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float length, std::uint32_t ignoreMask = 0,
                                      bool includeTriggers = false);
    // The objects whose shapes contain the point, or overlap the (turned) box, in the order
    // they were made.
    std::vector<Object*> overlapPoint(Vec2 point, std::uint32_t ignoreMask = 0, bool includeTriggers = false);
    std::vector<Object*> overlapBox(Vec2 center, Vec2 size, float angleDegrees = 0, std::uint32_t ignoreMask = 0,
                                    bool includeTriggers = false);
    // Every shape that takes part now.
    void forEachShape(const std::function<void(Shape&)>& visit) const;

    Vec2 gravity() const;
    void setGravity(Vec2 g);

    // A material asset by name, read once per app.
    std::string material(std::string_view name, PhysicsMaterial& out);

    // ---- Service
    void physicsStep(float step) override;
    void draw() override;
    void beforeRemovals() override;
    void sceneLoaded() override;
    void simulationRestarted() override;

    // ---- PoseInterpolation, ObstacleSource
    bool drawPose(const Object& o, Vec2& position, float& rotationDegrees) const override;
    void forEachObstacle(const std::function<void(Vec2 min, Vec2 max)>& visit) const override;
    std::uint64_t obstacleGeneration() const override;

    // Used by the physics components.
    detail::PhysicsWorld& world() { return *world_; }

private:
    App& app_;
    std::unique_ptr<detail::PhysicsWorld> world_;
    std::map<std::string, PhysicsMaterial, std::less<>> materials_;
};

// Adds the physics service to `app`, also as the pose interpolation and the obstacle
// source.
Physics& installPhysics(App& app);

}  // namespace host
