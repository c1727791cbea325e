// One whole game frame of a crowded arena, beside the same bodies stepped on bare Box2D:
// the ratio of the two is what the frame costs beyond Box2D's own work (the frame loop, the
// behaviours, the route searches, our physics layer).
//
// The arena of ArenaLevel.h (floor, walls, ceiling and platforms tagged "Obstacle", 400
// projectiles on the player's shots' layer relaunched in turn, 200 props, here resting on
// the platforms) with 200 enemies that carry the game's own EnemyMovement: each asks its
// RouteSeeker for a route to "Player_Obj" every half second, pushes its body along the
// waypoints, probes the ground under its feet and hops when the next waypoint is steeply
// above. The player flies a fixed path over the platforms, so the routes keep changing.
// The app is headless with the services the game simulates with: physics and routes, no
// drawing (nothing here is seen), no store.
//
// Frames are 1/60 s with 0.02 s physics steps, as the game runs them: five frames in six
// carry a step. The bare side steps on the same frames, with the same bodies, masses and
// materials, the same steering force and hop and the same ground probe each step; it steers
// straight at the player where the enemies follow their routes, so the two crowds do not
// move alike to the bit, only alike.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ArenaLevel.h"
#include "InTurn.h"
#include "enemies/EnemyMovement.h"
#include "game/GameClasses.h"
#include "host/core/App.h"
#include "host/core/Behaviour.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/Physics.h"
#include "host/routes/RouteSeeker.h"
#include "host/routes/Routes.h"

namespace {

using bench::kStep;
constexpr float kFrame = 1.0f / 60;
constexpr int kEnemies = 200;
// Ten seconds of play: the enemies have fallen in and follow the player in a crowd, the
// projectiles have all been relaunched several times and have knocked props about.
constexpr int kWarmUpFrames = 600;
// Twenty seconds of play, a whole number of half-second rounds of re-routing.
constexpr int kMeasuredFrames = 1200;

// EnemyMovement's defaults, which the bare side copies.
constexpr float kSpeed = 200;
constexpr float kJumpModifier = 0.3f;
constexpr float kJumpHeightRequirement = 0.8f;
constexpr float kJumpCheckOffset = 0.1f;
constexpr float kProbeLength = 0.05f;
// Enemies slide without friction (the "frictionless" material) and drag keeps them to
// walking speed: the steering force alone would not beat floor friction.
constexpr float kEnemyDrag = 1;
constexpr float kEnemyHalfHeight = 1;

// ---- the level, shared by both sides

// Two rows high above the floor, falling into the arena as the run starts.
b2Vec2 enemyStart(int i) { return {-90.0f + 1.8f * static_cast<float>(i % 100), 20.0f + 3.0f * static_cast<float>(i / 100)}; }
// Twenty on each of the ten platforms of the arena, in rows of 8, 7 and 5: the floor is left
// to the enemies, though the projectiles knock props down onto it as the run goes on.
b2Vec2 propOnPlatform(int i) {
    const bench::StaticBox platform = bench::arena()[4 + static_cast<std::size_t>(i / 20)];
    int j = i % 20;
    int row = j < 8 ? 0 : j < 15 ? 1 : 2;
    int first = row == 0 ? 0 : row == 1 ? 8 : 15;
    int count = row == 0 ? 8 : row == 1 ? 7 : 5;
    float x = platform.x + static_cast<float>(j - first) - 0.5f * static_cast<float>(count - 1);
    float y = platform.y + platform.h / 2 + 0.5f + static_cast<float>(row);
    return {x, y};
}
// Back and forth over the whole arena, rising and falling above the platforms.
b2Vec2 playerPath(long step) {
    float t = static_cast<float>(step) * kStep;
    return {60 * std::sin(0.2f * t), 26 + 6 * std::sin(0.5f * t)};
}

// The app's physics clock: how many steps a frame of `delta` seconds carries.
struct StepClock {
    double clock = 0;
    int due(float delta) {
        const double step = kStep;
        clock += delta;
        int n = 0;
        while (clock + 1e-9 >= step && n < 5) {
            clock -= step;
            ++n;
        }
        if (clock >= step) clock = std::fmod(clock, step);
        if (clock < 0) clock = 0;
        return n;
    }
};

// ---- through the host

// The player's body follows its path exactly: a kinematic body given the velocity that
// takes it to the next point in one step.
struct PlayerPath : host::Behaviour {
    host::Body* rb = nullptr;
    long steps = 0;
    void fixedUpdate() override {
        ++steps;
        b2Vec2 to = playerPath(steps);
        host::Vec2 at = rb->position();
        rb->setVelocity({(to.x - at.x) / kStep, (to.y - at.y) / kStep});
    }
};

struct HostEnemyArena {
    std::unique_ptr<host::App> app;
    host::Routes* routes = nullptr;
    std::string error;

    HostEnemyArena() {
        app = bench::arenaApp(game::registerGameClasses);
        host::App& a = *app;
        host::Physics& physics = *a.service<host::Physics>();
        // After physics, as in the game: routes read the level's geometry from it.
        routes = &a.addService<host::Routes>(a);

        bench::addArena(a);

        host::Object& player = a.createObject("Player_Obj");
        player.setLayer(a.layers().indexOf("Player"));
        b2Vec2 p0 = playerPath(0);
        player.transform().setLocalPosition({p0.x, p0.y, 0});
        auto& playerBody = player.add<host::Body>();
        playerBody.setType(host::BodyType::Kinematic);
        playerBody.setFixedRotation(true);
        player.add<host::BoxShape>().setSize({1, 2 * kEnemyHalfHeight});
        player.add<PlayerPath>().rb = &playerBody;

        host::PhysicsMaterial slick;
        error = physics.material("frictionless", slick);
        const int enemyLayer = a.layers().indexOf("Enemy");
        for (int i = 0; i < kEnemies; ++i) {
            host::Object& e = a.createObject("Enemy");
            e.setTag("Enemy");
            e.setLayer(enemyLayer);
            b2Vec2 p = enemyStart(i);
            e.transform().setLocalPosition({p.x, p.y, 0});
            auto& body = e.add<host::Body>();
            body.setFixedRotation(true);
            body.setLinearDrag(kEnemyDrag);
            auto& shape = e.add<host::BoxShape>();
            shape.setSize({1, 2 * kEnemyHalfHeight});
            shape.setMaterial(slick);
            e.add<host::RouteSeeker>();
            auto& m = e.add<enemies::EnemyMovement>();
            // The whole arena is in reach: every enemy chases.
            m.activateDistance = 250;
            m.Health = 100;
        }

        bench::addShots(a);
        bench::addProps(a, propOnPlatform);
        for (int i = 0; i < kWarmUpFrames; ++i) frame();
        if (error.empty() && routes->answered() == 0) error = "no enemy got a route during the warm-up";
    }
    void frame() { app->runFrame(kFrame); }
};

// ---- on bare Box2D

// A probe that starts inside something solid meets it at once; otherwise it is the first
// solid shape along the ray, past any the ray starts in: as the host's ray cast decides.
struct StartsInside : b2QueryCallback {
    b2Vec2 from, to;
    bool hit = false;
    bool ReportFixture(b2Fixture* f) override {
        if (f->IsSensor() || !f->TestPoint(from) || !f->TestPoint(to)) return true;
        hit = true;
        return false;
    }
};
struct FirstAlong : b2RayCastCallback {
    b2Vec2 from;
    bool hit = false;
    float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
        if (f->IsSensor() || f->TestPoint(from)) return -1;
        hit = true;
        return fraction;
    }
};
bool groundUnder(b2World& world, b2Vec2 from, b2Vec2 to) {
    StartsInside inside;
    inside.from = from;
    inside.to = to;
    b2AABB around;
    around.lowerBound = from - b2Vec2(0.001f, 0.001f);
    around.upperBound = from + b2Vec2(0.001f, 0.001f);
    world.QueryAABB(&inside, around);
    if (inside.hit) return true;
    FirstAlong ray;
    ray.from = from;
    world.RayCast(&ray, from, to);
    return ray.hit;
}

struct BareEnemyArena : bench::BareArena {
    b2Body* player = nullptr;
    std::vector<b2Body*> enemies;
    StepClock clock;
    long steps = 0;

    BareEnemyArena() {
        addArena();
        b2PolygonShape tall;
        tall.SetAsBox(0.5f, kEnemyHalfHeight);
        player = make(b2_kinematicBody, playerPath(0), tall, 0, bench::kPlayerBit,
                      static_cast<uint16>(0xFFFF & ~bench::kBulletBit));
        player->SetFixedRotation(true);
        // Mass 1, as the host's bodies have by default.
        const float density = 1.0f / (2 * 2 * kEnemyHalfHeight * 0.5f);
        for (int i = 0; i < kEnemies; ++i) {
            b2Body* b = make(b2_dynamicBody, enemyStart(i), tall, density, bench::kEnemyBit, 0xFFFF, 0);
            b->SetFixedRotation(true);
            b->SetLinearDamping(kEnemyDrag);
            enemies.push_back(b);
        }
        addShots();
        addProps(propOnPlatform);
        for (int i = 0; i < kWarmUpFrames; ++i) frame();
    }

    void frame() {
        for (int n = clock.due(kFrame); n > 0; --n) step();
    }

    void step() {
        ++steps;
        b2Vec2 to = playerPath(steps);
        b2Vec2 at = player->GetPosition();
        player->SetLinearVelocity((1 / kStep) * (to - at));
        player->SetAwake(true);
        const b2Vec2 target = player->GetPosition();
        for (b2Body* b : enemies) {
            b2Vec2 p = b->GetPosition();
            float feet = p.y - kEnemyHalfHeight - kJumpCheckOffset;
            bool grounded = groundUnder(world, {p.x, feet}, {p.x, feet - kProbeLength});
            b2Vec2 d = target - p;
            d.Normalize();
            if (grounded && d.y > kJumpHeightRequirement) b->ApplyForceToCenter({0, kSpeed * kJumpModifier * d.y}, true);
            b->ApplyForceToCenter(kSpeed * kStep * d, true);
        }
        relaunchShots(steps);
        world.Step(kStep, 8, 3);
        countContacts();
    }
};

void BM_EnemyArenaFrame(benchmark::State& state) {
    HostEnemyArena arena;
    if (!arena.error.empty()) return state.SkipWithError(arena.error.c_str());
    const std::uint64_t answeredBefore = arena.routes->answered();
    for (auto _ : state) arena.frame();
    state.counters["routes_per_s"] =
        static_cast<double>(arena.routes->answered() - answeredBefore) / (static_cast<double>(state.iterations()) * kFrame);
}
BENCHMARK(BM_EnemyArenaFrame)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

void BM_EnemyArenaFrameOnBareBox2D(benchmark::State& state) {
    BareEnemyArena arena;
    for (auto _ : state) arena.frame();
}
BENCHMARK(BM_EnemyArenaFrameOnBareBox2D)->Iterations(kMeasuredFrames)->Unit(benchmark::kMicrosecond);

// Both in turn, frame for frame; the "ratio" counter is the figure.
void BM_EnemyArenaFrameOverBare(benchmark::State& state) {
    HostEnemyArena host;
    if (!host.error.empty()) return state.SkipWithError(host.error.c_str());
    BareEnemyArena bare;
    bench::timeInTurn(state, [&] { host.frame(); }, [&] { bare.frame(); });
}
BENCHMARK(BM_EnemyArenaFrameOverBare)->Iterations(kMeasuredFrames)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
