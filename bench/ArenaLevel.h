#pragma once
// The walled arena the physics benchmarks play in, built alike through the host and on bare
// Box2D: floor, walls, ceiling and platforms (tagged "Obstacle", so the route grid walks
// around them), projectiles relaunched in turn so that all of them stay in flight, and
// props (stacked on the floor unless a benchmark places them). Each benchmark adds its own
// movers to it.
#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "host/core/App.h"
#include "host/core/Behaviour.h"
#include "host/data/SceneData.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/CircleShape.h"
#include "host/physics/Physics.h"

namespace bench {

constexpr float kStep = 0.02f;
constexpr int kShots = 400;
constexpr int kPropColumns = 40;
constexpr int kPropRows = 5;
constexpr int kProps = kPropColumns * kPropRows;

// ---- the level, shared by both sides

struct StaticBox {
    float x, y, w, h;
};
inline std::vector<StaticBox> arena() {
    std::vector<StaticBox> boxes = {{0, -0.5f, 200, 1}, {-100, 30, 1, 60}, {100, 30, 1, 60}, {0, 60, 200, 1}};
    for (int i = 0; i < 10; ++i) boxes.push_back({-80.0f + 17.0f * static_cast<float>(i), 8.0f + 4.0f * static_cast<float>(i % 3), 8, 0.5f});
    return boxes;
}
inline b2Vec2 propStart(int i) {
    return {-78.0f + 4.0f * static_cast<float>(i % kPropColumns), 0.5f + static_cast<float>(i / kPropColumns)};
}
// Every 50 steps each projectile goes back to its launch point, eight of them in each step.
inline bool relaunchNow(int i, long step) { return (step + i) % 50 == 0; }
inline b2Vec2 launchPoint(int i) {
    return {-80.0f + static_cast<float>((i * 37) % 160), 20.0f + 3.0f * static_cast<float>(i % 7)};
}
inline b2Vec2 launchVelocity(int i, long step) {
    float a = static_cast<float>(i) * 2.399f + static_cast<float>(step) * 0.01f;
    return {30 * std::cos(a), 30 * std::sin(a)};
}

// ---- through the host

// A headless app on the test assets with the physics service at the arena's step; `classes`
// registers behaviour classes as the game does.
inline std::unique_ptr<host::App> arenaApp(std::function<void(host::ClassRegistry&)> classes = {}) {
    host::AppOptions o;
    o.assetRoots = {POCKET_TEST_ASSETS};
    o.physicsStep = kStep;
    o.registerClasses = std::move(classes);
    auto app = std::make_unique<host::App>(o);
    host::installData(*app);
    app->setPhysicsStep(kStep);
    host::installPhysics(*app).setGravity({0, -9.81f});
    return app;
}

// Counts its own physics steps: a frame need not carry exactly one.
struct Shot : host::Behaviour {
    host::Body* rb = nullptr;
    int index = 0;
    long steps = 0;
    int hits = 0;
    void fixedUpdate() override {
        ++steps;
        if (!relaunchNow(index, steps)) return;
        b2Vec2 p = launchPoint(index);
        b2Vec2 v = launchVelocity(index, steps);
        rb->setPosition({p.x, p.y});
        rb->setVelocity({v.x, v.y});
    }
    void contactBegin(const host::Contact&) override { ++hits; }
};

inline void addArena(host::App& a) {
    for (const StaticBox& s : arena()) {
        host::Object& o = a.createObject("Wall");
        o.setTag("Obstacle");
        o.transform().setLocalPosition({s.x, s.y, 0});
        o.add<host::BoxShape>().setSize({s.w, s.h});
    }
}

inline void addShots(host::App& a) {
    const int bullet = a.layers().indexOf("Bullet");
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
}

// `at` places prop i; by default they stand in stacks on the floor.
inline void addProps(host::App& a, b2Vec2 (*at)(int) = propStart) {
    for (int i = 0; i < kProps; ++i) {
        host::Object& o = a.createObject("Prop");
        b2Vec2 p = at(i);
        o.transform().setLocalPosition({p.x, p.y, 0});
        o.add<host::Body>();
        o.add<host::BoxShape>();
    }
}

// ---- on bare Box2D

// Collision categories standing for the layers: projectiles pass through each other and
// through the player, as layers.json has it.
enum : uint16 { kDefaultBit = 1, kBulletBit = 2, kEnemyBit = 4, kPlayerBit = 8 };

// The world with the contact bookkeeping the host does too: every begin is kept with its
// point and normal while the world steps, and counted against both fixtures afterwards.
struct BareArena : b2ContactListener {
    struct Event {
        b2Fixture* a;
        b2Fixture* b;
        b2Vec2 point;
        b2Vec2 normal;
    };
    b2World world{{0, -9.81f}};
    std::vector<b2Body*> shots;
    std::vector<int> hits;
    std::vector<Event> events;

    BareArena() { world.SetContactListener(this); }
    BareArena(const BareArena&) = delete;
    BareArena& operator=(const BareArena&) = delete;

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

    void addArena() {
        for (const StaticBox& s : arena()) {
            b2PolygonShape box;
            box.SetAsBox(s.w / 2, s.h / 2);
            make(b2_staticBody, {s.x, s.y}, box, 0, kDefaultBit, 0xFFFF);
        }
    }

    void addShots() {
        b2CircleShape ball;
        ball.m_radius = 0.15f;
        float density = 0.1f / (b2_pi * 0.15f * 0.15f);
        for (int i = 0; i < kShots; ++i) {
            b2Body* b = make(b2_dynamicBody, launchPoint(i), ball, density, kBulletBit,
                             static_cast<uint16>(0xFFFF & ~kBulletBit & ~kPlayerBit), 0.2f, 0.6f);
            b->SetBullet(true);
            b->SetGravityScale(0.5f);
            b->SetLinearVelocity(launchVelocity(i, 0));
            shots.push_back(b);
        }
    }

    void addProps(b2Vec2 (*at)(int) = propStart) {
        b2PolygonShape unit;
        unit.SetAsBox(0.5f, 0.5f);
        for (int i = 0; i < kProps; ++i) make(b2_dynamicBody, at(i), unit, 1, kDefaultBit, 0xFFFF);
    }

    void relaunchShots(long step) {
        for (int i = 0; i < kShots; ++i) {
            if (!relaunchNow(i, step)) continue;
            b2Body* b = shots[static_cast<std::size_t>(i)];
            b->SetTransform(launchPoint(i), 0);
            b->SetAwake(true);
            b->SetLinearVelocity(launchVelocity(i, step));
        }
    }

    void countContacts() {
        for (const Event& e : events) {
            ++hits[e.a->GetUserData().pointer];
            ++hits[e.b->GetUserData().pointer];
        }
        events.clear();
    }
};

}  // namespace bench
