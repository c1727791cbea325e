/*
 * Forwards queries, steps and scene events to the PhysicsWorld it owns, and adds two things of its
 * own: reading the starting gravity from the settings and a cache of materials. Constructing the
 * service builds the world, so gravity is settled before a component can reach world().
 * installPhysics registers the one instance under three types, which lets other code find it
 * through the interfaces alone.
 */
#include "host/physics/Physics.h"

#include <cmath>

#include "host/core/App.h"
#include "host/physics/detail/PhysicsWorld.h"

namespace host {

namespace {

// A missing setting takes the default silently, a malformed one takes it with a logged error. -20
// gives (0, -20) and [3, -9] sets both axes; [3] or a non-finite number ends at the error.
Vec2 gravityFromSettings(App& app) {
    const DataValue* v = app.settings().raw("physics.gravity");
    if (!v) return {0, Physics::kDefaultGravity};
    if (v->isNumber() && std::isfinite(v->asNumber())) return {0, static_cast<float>(v->asNumber())};
    if (v->isArray() && v->items().size() == 2 && v->items()[0].isNumber() && v->items()[1].isNumber()) {
        Vec2 g{static_cast<float>(v->items()[0].asNumber()), static_cast<float>(v->items()[1].asNumber())};
        if (std::isfinite(g.x) && std::isfinite(g.y)) return g;
    }
    app.log().error("settings: 'physics.gravity': expected a number or [x, y], got " + v->describe() +
                    "; using the default");
    return {0, Physics::kDefaultGravity};
}

}  // namespace

Physics::Physics(App& app) : app_(app), world_(std::make_unique<detail::PhysicsWorld>(app, gravityFromSettings(app))) {}

// Defaulted here, where PhysicsWorld is a complete type: the header declares it by name only, and
// unique_ptr needs the full definition to delete it.
Physics::~Physics() = default;

std::optional<RaycastHit> Physics::raycast(Vec2 origin, Vec2 direction, float length, std::uint32_t ignoreMask,
                                           bool includeTriggers) {
    return world_->raycast(origin, direction, length, ignoreMask, includeTriggers);
}

std::vector<Object*> Physics::overlapPoint(Vec2 point, std::uint32_t ignoreMask, bool includeTriggers) {
    return world_->overlapPoint(point, ignoreMask, includeTriggers);
}

std::vector<Object*> Physics::overlapBox(Vec2 center, Vec2 size, float angleDegrees, std::uint32_t ignoreMask,
                                         bool includeTriggers) {
    return world_->overlapBox(center, size, angleDegrees, ignoreMask, includeTriggers);
}

void Physics::forEachShape(const std::function<void(Shape&)>& visit) const { world_->forEachShape(visit); }

Vec2 Physics::gravity() const { return world_->gravity(); }

void Physics::setGravity(Vec2 g) { world_->setGravity(g); }

std::string Physics::material(std::string_view name, PhysicsMaterial& out) {
    if (auto it = materials_.find(name); it != materials_.end()) {
        out = it->second;
        return {};
    }
    // Loaded into a local first, so on an error out keeps its value and nothing is cached; the
    // next request for that name reads the file again.
    PhysicsMaterial m;
    std::string err = loadPhysicsMaterial(app_.assets(), name, m);
    if (!err.empty()) return err;
    materials_.emplace(std::string(name), m);
    out = m;
    return {};
}

void Physics::physicsStep(float step) { world_->step(step); }

void Physics::draw() {
    if (app_.debugLines().visible()) world_->debugDraw(app_.debugLines());
}

void Physics::beforeRemovals() { world_->deliverPending(); }

void Physics::sceneLoaded() { world_->sceneLoaded(); }

void Physics::simulationRestarted() {
    if (!world_->restartWorld()) app_.log().warning("physics: bodies kept from an earlier scene; the world goes on as it was");
}

bool Physics::drawPose(const Object& o, Vec2& position, float& rotationDegrees) const {
    return world_->drawPose(o, position, rotationDegrees);
}

void Physics::forEachObstacle(const std::function<void(Vec2 min, Vec2 max)>& visit) const {
    world_->forEachObstacle(visit);
}

std::uint64_t Physics::obstacleGeneration() const { return world_->obstacleGeneration(); }

Physics& installPhysics(App& app) {
    Physics& p = app.addService<Physics>(app);
    app.exposeService<PoseInterpolation>(p);
    app.exposeService<ObstacleSource>(p);
    return p;
}

}  // namespace host
