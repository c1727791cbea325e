// One physics step of a busy level through the host, beside the same bodies stepped on
// bare Box2D: the ratio of the two is the cost of our layer (bodies and shapes kept in
// step with transforms, contacts turned into hooks, ray casts through the service).
//
// The level: 200 chasing bodies (force towards a moving target, a ground probe, a hop now
// and then), 400 bouncing projectiles relaunched in turn, 200 props stacked on the floor,
// a walled arena with platforms (all but the chasers in ArenaLevel.h, which the enemy arena
// benchmark shares). Both sides do the same work: the same bodies, pushes, probes and
// contact bookkeeping.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ArenaLevel.h"
#include "InTurn.h"
#include "host/core/App.h"
#include "host/core/Behaviour.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/Physics.h"

namespace {

using bench::kStep;
constexpr int kChasers = 200;
constexpr int kWarmUpSteps = 100;

// ---- the chasers, shared by both sides

b2Vec2 chaserStart(int i) { return {-90.0f + 0.9f * static_cast<float>(i), 1.0f}; }
b2Vec2 chaseTarget(long step) { return {40.0f * std::sin(static_cast<float>(step) * 0.01f), 2.0f}; }
bool hopNow(int i, long step) { return (step + i * 7) % 100 == 0; }
constexpr float kChaseForce = 30;
constexpr float kHopImpulse = 6;

// ---- through the host

struct Chaser : host::Behaviour {
    host::Body* rb = nullptr;
    host::BoxShape* shape = nullptr;
    host::Physics* physics = nullptr;
    int index = 0;
    int hits = 0;
    void fixedUpdate() override {
        long step = static_cast<long>(app().frameCount());
        host::Vec2 p = transform().position().xy();
        float below = shape->bounds().extents().y + 0.1f;
        bool grounded = physics->raycast({p.x, p.y - below}, {0, -1}, 0.05f, 1u << 2).has_value();
        b2Vec2 t = chaseTarget(step);
        host::Vec2 d = (host::Vec2{t.x, t.y} - p).normalized();
        if (grounded && hopNow(index, step)) rb->impulse({0, kHopImpulse});
        rb->force(d * kChaseForce);
    }
    void contactBegin(const host::Contact&) override { ++hits; }
};

struct HostLevel {
    std::unique_ptr<host::App> app;

    HostLevel() {
        app = bench::arenaApp();
        host::App& a = *app;
        host::Physics& physics = *a.service<host::Physics>();
        int enemy = a.layers().indexOf("Enemy");
        bench::addArena(a);
        for (int i = 0; i < kChasers; ++i) {
            host::Object& o = a.createObject("Chaser");
            o.setLayer(enemy);
            b2Vec2 p = chaserStart(i);
            o.transform().setLocalPosition({p.x, p.y, 0});
            auto& body = o.add<host::Body>();
            body.setFixedRotation(true);
            auto& shape = o.add<host::BoxShape>();
            shape.setSize({1, 2});
            auto& c = o.add<Chaser>();
            c.rb = &body;
            c.shape = &shape;
            c.physics = &physics;
            c.index = i;
        }
        bench::addShots(a);
        bench::addProps(a);
        for (int i = 0; i < kWarmUpSteps; ++i) step();
    }
    void step() { app->runFrame(kStep); }
};

// ---- on bare Box2D

struct BareLevel : bench::BareArena {
    std::vector<b2Body*> chasers;
    long steps = 0;

    struct Probe : b2RayCastCallback {
        bool hit = false;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
            if (f->IsSensor()) return -1;
            hit = true;
            return fraction;
        }
    };

    BareLevel() {
        addArena();
        b2PolygonShape tall;
        tall.SetAsBox(0.5f, 1);
        for (int i = 0; i < kChasers; ++i) {
            b2Body* b = make(b2_dynamicBody, chaserStart(i), tall, 0.5f, bench::kEnemyBit, 0xFFFF);
            b->SetFixedRotation(true);
            chasers.push_back(b);
        }
        addShots();
        addProps();
        for (int i = 0; i < kWarmUpSteps; ++i) step();
    }

    void step() {
        ++steps;
        for (int i = 0; i < kChasers; ++i) {
            b2Body* b = chasers[static_cast<std::size_t>(i)];
            b2Vec2 p = b->GetPosition();
            Probe probe;
            world.RayCast(&probe, {p.x, p.y - 1.1f}, {p.x, p.y - 1.15f});
            b2Vec2 d = chaseTarget(steps) - p;
            d.Normalize();
            if (probe.hit && hopNow(i, steps)) b->ApplyLinearImpulseToCenter({0, kHopImpulse}, true);
            b->ApplyForceToCenter(kChaseForce * d, true);
        }
        relaunchShots(steps);
        world.Step(kStep, 8, 3);
        countContacts();
    }
};

constexpr int kMeasuredSteps = 1500;

void BM_PhysicsStepThroughTheHost(benchmark::State& state) {
    HostLevel level;
    for (auto _ : state) level.step();
}
BENCHMARK(BM_PhysicsStepThroughTheHost)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepOnBareBox2D(benchmark::State& state) {
    BareLevel level;
    for (auto _ : state) level.step();
}
BENCHMARK(BM_PhysicsStepOnBareBox2D)->Iterations(kMeasuredSteps)->Unit(benchmark::kMicrosecond);

// Both in turn, step for step; the "ratio" counter is the figure.
void BM_PhysicsStepHostOverBare(benchmark::State& state) {
    HostLevel host;
    BareLevel bare;
    bench::timeInTurn(state, [&] { host.step(); }, [&] { bare.step(); });
}
BENCHMARK(BM_PhysicsStepHostOverBare)->Iterations(kMeasuredSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
