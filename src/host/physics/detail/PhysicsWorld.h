#pragma once
// Host-internal: the Box2D world behind the physics service. Only the physics sources
// include this header; game code sees Physics, Body and the shapes.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "host/core/Vec.h"
#include "host/physics/detail/ContactTracker.h"
#include "host/physics/RaycastHit.h"
#include "host/physics/ShapeGeometry.h"

namespace host {

class App;
class Body;
class DebugLines;
class Object;
class Shape;

namespace detail {

struct ShapeRecord;

// One Box2D body: a Body component's, or the static body of a shape with no Body above.
struct BodyRecord {
    Object* object = nullptr;
    Body* component = nullptr;  // null: the static body of one shape
    b2Body* body = nullptr;
    std::vector<ShapeRecord*> shapes;
    std::size_t index = 0;
    bool pending = false;
    bool typeChanged = false;  // applied before the next world step: it ends every contact
    bool massDirty = false;
    bool proxiesDirty = false;
    // The transform as the world last saw it; anything else is a move by game code.
    std::uint64_t syncedVersion = 0;
    Vec2 lastPosition{};
    float lastRotation = 0;
    Vec3 lastScale{1, 1, 1};
    // The poses after the last two steps, for drawing in between.
    Vec2 previousPosition{}, currentPosition{};
    float previousRotation = 0, currentRotation = 0;
    // Game code that moves an object to a position that is not a number tends to do so
    // every frame: said once, and again only after a good position in between.
    bool toldNotANumber = false;
};

struct ShapeRecord {
    Shape* shape = nullptr;
    BodyRecord* owner = nullptr;
    BodyRecord* ownStatic = nullptr;  // the body made for this shape when none is above it
    std::vector<b2Fixture*> fixtures;
    std::size_t index = 0;
    int layer = 0;  // as the contact filter last saw it
    // Highest version of the transforms between the shape's object and its body's: a
    // change means the shape moved on its body.
    std::uint64_t relativeVersion = 0;
    bool pending = false;
    bool ownerCheck = true;
    bool geometryDirty = false;
    bool rebuild = false;
    bool warned = false;
};

inline b2Vec2 toB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 fromB2(b2Vec2 v) { return {v.x, v.y}; }
inline ShapeRecord* recordOf(const b2Fixture* f) {
    return reinterpret_cast<ShapeRecord*>(const_cast<b2Fixture*>(f)->GetUserData().pointer);
}

class PhysicsWorld : private b2ContactListener, private b2ContactFilter {
public:
    explicit PhysicsWorld(App& app, Vec2 gravity);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // ---- from the components
    void addBody(Body& b);
    void removeBody(Body& b);
    void bodyRunningChanged(Body& b, bool running);
    void bodyTypeChanged(Body& b);
    void bodySettingsChanged(Body& b);
    void bodyMassChanged(Body& b);
    // The Box2D body, made now if it was not yet; null when there is none.
    b2Body* ready(Body& b);
    // Game code placed the body through it: the transform follows, no teleport is seen.
    void placed(Body& b, Vec2 position, std::optional<float> rotation);

    void addShape(Shape& s);
    void removeShape(Shape& s);
    void shapeRunningChanged(Shape& s, bool running);
    void shapeGeometryChanged(Shape& s);
    void shapeTriggerChanged(Shape& s);
    void shapeMaterialChanged(Shape& s);

    // ---- the frame
    void step(float seconds);
    void deliverPending() { contacts_.deliverPending(); }
    void sceneLoaded() { contacts_.forgetDeparted(); }
    // A fresh Box2D world, when nothing of the old one is left in it: the broad phase
    // numbers its proxies by what it held before, and that order decides the order of
    // contacts. False (and the world kept) while a Box2D body still exists.
    bool restartWorld();

    // ---- queries
    std::optional<RaycastHit> raycast(Vec2 origin, Vec2 direction, float length, std::uint32_t ignoreMask,
                                      bool includeTriggers);
    std::vector<Object*> overlapPoint(Vec2 point, std::uint32_t ignoreMask, bool includeTriggers);
    std::vector<Object*> overlapBox(Vec2 center, Vec2 size, float angleDegrees, std::uint32_t ignoreMask,
                                    bool includeTriggers);
    void forEachShape(const std::function<void(Shape&)>& visit) const;
    void forEachObstacle(const std::function<void(Vec2, Vec2)>& visit) const;
    void obstacleChanged(const Shape& s);
    std::uint64_t obstacleGeneration() const { return obstacleGeneration_; }
    bool drawPose(const Object& o, Vec2& position, float& rotationDegrees) const;
    void debugDraw(DebugLines& lines) const;

    Vec2 gravity() const;
    void setGravity(Vec2 g);
    std::size_t bodyCount() const { return bodies_.size(); }
    std::size_t overlapCount() const { return contacts_.overlapCount(); }

private:
    void BeginContact(b2Contact* contact) override { contactChanged(contact, true); }
    void EndContact(b2Contact* contact) override { contactChanged(contact, false); }
    // Layers that only touch: the contact is reported but switched off for the solver and
    // for continuous collision, every time the world updates it.
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void contactChanged(b2Contact* contact, bool begin);

    BodyRecord& newBodyRecord(Object& o, Body* component);
    void dropBodyRecord(BodyRecord& b);
    void markPending(BodyRecord& b);
    void markPending(ShapeRecord& s);
    void markShapesBelow(Object& o);

    // Makes what is waiting. Outside a world step it leaves alone the changes that end
    // contacts (a body's type, a shape's owner, trigger flag or chain): those would give
    // the game an exit and an enter for an overlap that goes on.
    void flush(bool inStep);
    bool updateShape(ShapeRecord& s, bool inStep);
    // False when part of the work waits for the next world step.
    bool settleBody(BodyRecord& b, bool inStep);
    void createBody(BodyRecord& b);
    BodyRecord& ownerFor(ShapeRecord& s);
    void attach(ShapeRecord& s, BodyRecord& owner);
    void detach(ShapeRecord& s);
    void createFixtures(ShapeRecord& s);
    bool reshapeInPlace(ShapeRecord& s);
    void destroyFixtures(ShapeRecord& s);
    void updateMass(BodyRecord& b);
    std::uint64_t relativeVersion(const ShapeRecord& s) const;

    void syncFromTransforms();
    void teleport(BodyRecord& b, Vec2 position, float rotation);
    void writeBack();
    void warnOnce(ShapeRecord& s, const std::string& what);

    App& app_;
    b2World world_;
    ContactTracker contacts_;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<ShapeRecord>> shapes_;
    std::uint64_t obstacleGeneration_ = 0;
    std::vector<BodyRecord*> pendingBodies_;
    std::vector<ShapeRecord*> pendingShapes_;
    std::vector<BodyRecord*> written_;
    bool inStep_ = false;
};

}  // namespace detail
}  // namespace host
