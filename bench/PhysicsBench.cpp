// One physics step of a busy level through the host, beside the same bodies stepped on
// bare Box2D: the ratio of the two is the cost of our layer (bodies and shapes kept in
// step with transforms, contacts turned into hooks, ray casts through the service).
//
// The level: 200 chasing bodies (force towards a moving target, a ground probe, a hop now
// and then), 400 bouncing projectiles relaunched in turn, 200 props stacked on the floor,
// a walled arena with platforms. Both sides do the same work: the same bodies, pushes,
// probes and contact bookkeeping.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "host/core/App.h"
#include "host/core/Behaviour.h"
#include "host/data/SceneData.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/CircleShape.h"
#include "host/physics/Physics.h"

namespace {

constexpr float kStep = 0.02f;
constexpr int kChasers = 200;
constexpr int kShots = 400;
constexpr int kPropColumns = 40;
constexpr int kPropRows = 5;
constexpr int kWarmUpSteps = 100;

// ---- the level, shared by both sides

struct StaticBox {
    float x, y, w, h;
};
std::vector<StaticBox> arena() {
    std::vector<StaticBox> boxes = {{0, -0.5f, 200, 1}, {-100, 30, 1, 60}, {100, 30, 1, 60}, {0, 60, 200, 1}};
    for (int i = 0; i < 10; ++i) boxes.push_back({-80.0f + 17.0f * static_cast<float>(i), 8.0f + 4.0f * static_cast<float>(i % 3), 8, 0.5f});
    return boxes;
}
b2Vec2 chaserStart(int i) { return {-90.0f + 0.9f * static_cast<float>(i), 1.0f}; }
b2Vec2 propStart(int i) {
    return {-78.0f + 4.0f * static_cast<float>(i % kPropColumns), 0.5f + static_cast<float>(i / kPropColumns)};
}
b2Vec2 chaseTarget(long step) { return {40.0f * std::sin(static_cast<float>(step) * 0.01f), 2.0f}; }
bool relaunchNow(int i, long step) { return (step + i) % 50 == 0; }
b2Vec2 launchPoint(int i) {
    return {-80.0f + static_cast<float>((i * 37) % 160), 20.0f + 3.0f * static_cast<float>(i % 7)};
}
b2Vec2 launchVelocity(int i, long step) {
    float a = static_cast<float>(i) * 2.399f + static_cast<float>(step) * 0.01f;
    return {30 * std::cos(a), 30 * std::sin(a)};
}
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

struct Shot : host::Behaviour {
    host::Body* rb = nullptr;
    int index = 0;
    int hits = 0;
    void fixedUpdate() override {
        long step = static_cast<long>(app().frameCount());
        if (!relaunchNow(index, step)) return;
        b2Vec2 p = launchPoint(index);
        b2Vec2 v = launchVelocity(index, step);
        rb->setPosition({p.x, p.y});
        rb->setVelocity({v.x, v.y});
    }
    void contactBegin(const host::Contact&) override { ++hits; }
};

struct HostLevel {
    std::unique_ptr<host::App> app;

    HostLevel() {
        host::AppOptions o;
        o.assetRoots = {POCKET_TEST_ASSETS};
        o.physicsStep = kStep;
        app = std::make_unique<host::App>(o);
        host::installData(*app);
        app->setPhysicsStep(kStep);
        host::Physics& physics = host::installPhysics(*app);
        physics.setGravity({0, -9.81f});
        host::App& a = *app;
        int bullet = a.layers().indexOf("Bullet");
        int enemy = a.layers().indexOf("Enemy");
        for (const StaticBox& s : arena()) {
            host::Object& o = a.createObject("Wall");
            o.setTag("Obstacle");
            o.transform().setLocalPosition({s.x, s.y, 0});
            o.add<host::BoxShape>().setSize({s.w, s.h});
        }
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
        host::PhysicsMaterial bouncy{"", 0.2f, 0.6f};
        for (int i = 0; i < kShots; ++i) {
            host::Object& o = a.createObject("Shot");
            o.setLayer(bullet);
            b2Vec2 p = launchPoint(i);
            o.transform().setLocalPosition({p.x, p.y, 0});
            auto& body = o.add<host::Body>();
            body.setMass(0.1f);
            body.setBullet(true);
            body.setGravityScale(0.5f);
            auto& shape = o.add<host::CircleShape>();
            shape.setRadius(0.15f);
            shape.setMaterial(bouncy);
            auto& s = o.add<Shot>();
            s.rb = &body;
            s.index = i;
            b2Vec2 v = launchVelocity(i, 0);
            body.setVelocity({v.x, v.y});
        }
        for (int i = 0; i < kPropColumns * kPropRows; ++i) {
            host::Object& o = a.createObject("Prop");
            b2Vec2 p = propStart(i);
            o.transform().setLocalPosition({p.x, p.y, 0});
            o.add<host::Body>();
            o.add<host::BoxShape>();
        }
        for (int i = 0; i < kWarmUpSteps; ++i) step();
    }
    void step() { app->runFrame(kStep); }
};

// ---- on bare Box2D

enum : uint16 { kDefaultBit = 1, kBulletBit = 2, kEnemyBit = 4 };

struct BareLevel : b2ContactListener {
    struct Event {
        b2Fixture* a;
        b2Fixture* b;
        b2Vec2 point;
        b2Vec2 normal;
    };
    b2World world{{0, -9.81f}};
    std::vector<b2Body*> chasers, shots;
    std::vector<int> hits;
    std::vector<Event> events;
    long steps = 0;

    struct Probe : b2RayCastCallback {
        bool hit = false;
        float ReportFixture(b2Fixture* f, const b2Vec2&, const b2Vec2&, float fraction) override {
            if (f->IsSensor()) return -1;
            hit = true;
            return fraction;
        }
    };

    void BeginContact(b2Contact* c) override {
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        events.push_back({c->GetFixtureA(), c->GetFixtureB(), wm.points[0], wm.normal});
    }

    b2Body* make(b2BodyType type, b2Vec2 at, const b2Shape& shape, float density, uint16 category, uint16 mask,
                 float friction = 0.4f, float bounciness = 0) {
        b2BodyDef def;
        def.type = type;
        def.position = at;
        b2Body* b = world.CreateBody(&def);
        b2FixtureDef fd;
        fd.shape = &shape;
        fd.density = density;
        fd.friction = friction;
        fd.restitution = bounciness;
        fd.filter.categoryBits = category;
        fd.filter.maskBits = mask;
        fd.userData.pointer = hits.size();
        hits.push_back(0);
        b->CreateFixture(&fd);
        return b;
    }

    BareLevel() {
        world.SetContactListener(this);
        for (const StaticBox& s : arena()) {
            b2PolygonShape box;
            box.SetAsBox(s.w / 2, s.h / 2);
            make(b2_staticBody, {s.x, s.y}, box, 0, kDefaultBit, 0xFFFF);
        }
        b2PolygonShape tall;
        tall.SetAsBox(0.5f, 1);
        for (int i = 0; i < kChasers; ++i) {
            b2Body* b = make(b2_dynamicBody, chaserStart(i), tall, 0.5f, kEnemyBit, 0xFFFF);
            b->SetFixedRotation(true);
            chasers.push_back(b);
        }
        b2CircleShape ball;
        ball.m_radius = 0.15f;
        float density = 0.1f / (b2_pi * 0.15f * 0.15f);
        for (int i = 0; i < kShots; ++i) {
            b2Body* b = make(b2_dynamicBody, launchPoint(i), ball, density, kBulletBit,
                             static_cast<uint16>(0xFFFF & ~kBulletBit), 0.2f, 0.6f);
            b->SetBullet(true);
            b->SetGravityScale(0.5f);
            b->SetLinearVelocity(launchVelocity(i, 0));
            shots.push_back(b);
        }
        b2PolygonShape unit;
        unit.SetAsBox(0.5f, 0.5f);
        for (int i = 0; i < kPropColumns * kPropRows; ++i) make(b2_dynamicBody, propStart(i), unit, 1, kDefaultBit, 0xFFFF);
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
        for (int i = 0; i < kShots; ++i) {
            if (!relaunchNow(i, steps)) continue;
            b2Body* b = shots[static_cast<std::size_t>(i)];
            b->SetTransform(launchPoint(i), 0);
            b->SetAwake(true);
            b->SetLinearVelocity(launchVelocity(i, steps));
        }
        world.Step(kStep, 8, 3);
        for (const Event& e : events) {
            ++hits[e.a->GetUserData().pointer];
            ++hits[e.b->GetUserData().pointer];
        }
        events.clear();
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

// Both in turn, step for step, so that the machine's other load falls on both alike; the
// "ratio" counter is the figure.
void BM_PhysicsStepHostOverBare(benchmark::State& state) {
    HostLevel host;
    BareLevel bare;
    using Clock = std::chrono::steady_clock;
    double hostSeconds = 0, bareSeconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        host.step();
        auto t1 = Clock::now();
        bare.step();
        auto t2 = Clock::now();
        double h = std::chrono::duration<double>(t1 - t0).count();
        double b = std::chrono::duration<double>(t2 - t1).count();
        hostSeconds += h;
        bareSeconds += b;
        state.SetIterationTime(h + b);
    }
    double n = static_cast<double>(state.iterations());
    state.counters["host_us"] = hostSeconds / n * 1e6;
    state.counters["bare_us"] = bareSeconds / n * 1e6;
    state.counters["ratio"] = bareSeconds > 0 ? hostSeconds / bareSeconds : 0;
}
BENCHMARK(BM_PhysicsStepHostOverBare)->Iterations(kMeasuredSteps)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
