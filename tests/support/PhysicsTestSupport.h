#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/core/App.h"
#include "host/core/Behaviour.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/CapsuleShape.h"
#include "host/physics/ChainShape.h"
#include "host/physics/CircleShape.h"
#include "host/physics/Physics.h"
#include "support/TestApp.h"

namespace testing_support {

// Writes every contact and trigger hook to the log as "<Name> <hook> <other's name>", and
// can act from a hook the way game code does: remove the other object or itself, make an
// object from a template, push the other object's body.
class ContactLog : public host::Behaviour {
public:
    std::string Name = "log";
    bool LogStay = true;
    std::string RemoveOtherOn;  // "enter", "stay", "begin", "exit"
    std::string RemoveSelfOn;
    std::string SpawnOn;
    host::TemplateRef Spawn;
    host::Vec2 PushOther;
    host::ObjectRef Target;      // removed on RemoveTargetOn
    std::string RemoveTargetOn;

    static void describe(host::Fields<ContactLog>& f) {
        f.field("Name", &ContactLog::Name);
        f.field("LogStay", &ContactLog::LogStay);
        f.field("RemoveOtherOn", &ContactLog::RemoveOtherOn);
        f.field("RemoveSelfOn", &ContactLog::RemoveSelfOn);
        f.field("SpawnOn", &ContactLog::SpawnOn);
        f.field("Spawn", &ContactLog::Spawn);
        f.field("PushOther", &ContactLog::PushOther);
        f.field("Target", &ContactLog::Target);
        f.field("RemoveTargetOn", &ContactLog::RemoveTargetOn);
    }

    void contactBegin(const host::Contact& c) override {
        lastContact = c.point;
        lastNormal = c.normal;
        act("begin", c.other);
    }
    void triggerEnter(host::Object& other) override { act("enter", other); }
    void triggerStay(host::Object& other) override {
        ++stays;
        act("stay", other);
    }
    void triggerExit(host::Object& other) override { act("exit", other); }

    int stays = 0;
    host::Vec2 lastContact, lastNormal;

private:
    void act(const std::string& hook, host::Object& other) {
        if (hook != "stay" || LogStay) log(Name + " " + hook + " " + other.name());
        if (RemoveOtherOn == hook) remove(other);
        if (RemoveSelfOn == hook) remove(object());
        if (RemoveTargetOn == hook && Target) remove(*Target);
        if (SpawnOn == hook && Spawn) create(Spawn, transform().position());
        if (hook == "begin" || hook == "enter")
            if (auto* b = other.get<host::Body>(); b && (PushOther.x != 0 || PushOther.y != 0)) b->impulse(PushOther);
    }
};

// Sets the velocity of its body in every physics step (a walking character).
class Walker : public host::Behaviour {
public:
    host::Vec2 Velocity;
    static void describe(host::Fields<Walker>& f) { f.field("Velocity", &Walker::Velocity); }
    void fixedUpdate() override {
        if (auto* b = getComponent<host::Body>()) b->setVelocity({Velocity.x, b->velocity().y});
    }
};

// Removes (or switches off) its target in one hook of one frame.
class Remover : public host::Behaviour {
public:
    host::ObjectRef Target;
    std::uint64_t AtFrame = 0;
    std::string In = "frame";  // "physics", "frame" or "late"
    bool SwitchOff = false;

    void fixedUpdate() override { act("physics"); }
    void update() override { act("frame"); }
    void lateUpdate() override { act("late"); }

private:
    void act(const char* hook) {
        if (In != hook || app().frameCount() != AtFrame || !Target) return;
        if (SwitchOff)
            Target->setActive(false);
        else
            remove(*Target);
        Target.reset();
    }
};

inline void registerPhysicsTestClasses(host::ClassRegistry& r) {
    r.add<ContactLog>("ContactLog");
    r.add<Walker>("Walker");
    r.add<Remover>("Remover");
}

// A test app with the physics service and the classes above; gravity as the default
// setting gives it, frames of one physics step each unless asked otherwise.
inline TestApp::Options physicsOptions(float frameTime = 0.02f) {
    TestApp::Options o;
    o.frameTime = frameTime;
    o.registerClasses = registerPhysicsTestClasses;
    o.setup = [](host::App& app) { host::installPhysics(app); };
    return o;
}

inline host::Physics& physicsOf(TestApp& t) { return *t.app().service<host::Physics>(); }

// A physics test app with an empty scene loaded, for scenes that tests make in code.
struct PhysicsScene {
    TestApp t;
    explicit PhysicsScene(float frameTime = 0.02f) : t(physicsOptions(frameTime)) {
        t.loadSceneText(R"({"objects": []})");
    }
    host::App& app() { return t.app(); }
    host::Physics& physics() { return physicsOf(t); }
    std::size_t count(const std::string& line) { return t.app().log().count(line); }
};

// Objects made in code, for scenes a table of cases builds.
inline host::Object& makeObject(host::App& app, const std::string& name, host::Vec2 at, host::Object* parent = nullptr) {
    host::Object& o = app.createObject(name, parent);
    o.transform().setLocalPosition({at, 0});
    return o;
}

inline host::BoxShape& addBox(host::Object& o, host::Vec2 size, bool trigger = false) {
    auto& s = o.add<host::BoxShape>();
    s.setSize(size);
    s.setTrigger(trigger);
    return s;
}

inline host::Body& addBody(host::Object& o, host::BodyType type = host::BodyType::Dynamic, float mass = 1) {
    auto& b = o.add<host::Body>();
    b.setType(type);
    b.setMass(mass);
    return b;
}

// A 1 x 1 dynamic box that does not turn.
inline host::Object& makeCrate(host::App& app, const std::string& name, host::Vec2 at, float gravityScale = 1) {
    host::Object& o = makeObject(app, name, at);
    host::Body& b = addBody(o);
    b.setGravityScale(gravityScale);
    b.setFixedRotation(true);
    addBox(o, {1, 1});
    return o;
}

// A static floor whose top is at y = top.
inline host::Object& makeGround(host::App& app, float top = 0, float width = 40, const std::string& name = "Ground") {
    host::Object& g = makeObject(app, name, {0, top - 0.5f});
    g.setTag("Obstacle");
    addBox(g, {width, 1});
    return g;
}


}  // namespace testing_support
