#pragma once
#include <cstdint>
#include <optional>

#include "host/core/Behaviour.h"
#include "host/physics/Body.h"
#include "host/physics/RaycastHit.h"
#include "host/physics/Shape.h"
#include "host/routes/Route.h"
#include "host/routes/RouteSeeker.h"

namespace enemies {

// An enemy that walks and jumps after the player ("Player_Obj"). While the player is
// nearer than activateDistance it asks its RouteSeeker for a route every
// pathUpdateSeconds and pushes its body along the waypoints with forces, hopping while it
// stands on ground and the next waypoint is steeply above. It faces the way it moves,
// loses health to the player's projectiles (layer "Bullet") and sword lasers (layer
// "SwordPower"), and below 0 health leaves and pays 50 coins. The boss's body is one with
// Boss set: it publishes its health to BossScript1 every frame.
class EnemyMovement : public host::Behaviour {
public:
    bool Boss = false;
    host::ObjectRef targe2t;
    float activateDistance = 50;
    float pathUpdateSeconds = 0.5f;
    float speed = 200;
    float nextWaypointDistance = 3;
    float jumpNodeHeightRequirement = 0.8f;
    float jumpModifier = 0.3f;
    float jumpCheckOffset = 0.1f;
    bool followEnabled = true;
    bool jumpEnabled = true;
    bool directionLookEnabled = true;
    // The last route that came without an error.
    std::optional<host::Route> path;
    int currentWaypoint = 0;
    // The latest ground probe; the object it names is only valid until the end of the
    // frame of that probe.
    std::optional<host::RaycastHit> isGrounded;
    // Set per object; multiplied by 6 before the first frame.
    float Health = 0;

    static void describe(host::Fields<EnemyMovement>& f);

    void created() override;
    void start() override;
    void fixedUpdate() override;
    void update() override;
    void contactBegin(const host::Contact& c) override;

    void UpdatePath();
    bool TargetInDistance() const;
    void PathFollow();
    void OnPathComplete(const host::Route& p);

private:
    // Where the ground probe starts: under the feet of the collision shape.
    host::Vec2 probeOrigin() const;
    // The layers it passes: Ignore Raycast and the pickups.
    std::uint32_t probeIgnores() const;

    host::Ref<host::RouteSeeker> seeker;
    host::Ref<host::Body> rb;
    host::Ref<host::Shape> col;
};

}  // namespace enemies
