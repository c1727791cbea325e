/*
 * Gives tests two component classes that scene data can name. Recorder turns the calls the engine
 * makes on it into log lines, and AllKinds only holds values, one member for each type of field to
 * be loaded. Both publish their members through describe(), and registerTestClasses() puts them in
 * an app's class registry, for which TestApp's registerClasses option is the place, as scenes load
 * after it.
 */
#pragma once
#include <string>
#include <vector>

#include "host/core/Behaviour.h"

namespace testing_support {

// Writes "<Name> <hook>" to the log from every hook, so tests can compare sequences.
class Recorder : public host::Behaviour {
public:
    std::string Name = "rec";
    // False silences fixedUpdate() alone; the other hooks still write their lines.
    bool Physics = true;

    static void describe(host::Fields<Recorder>& f) {
        f.field("Name", &Recorder::Name);
        f.field("Physics", &Recorder::Physics);
        f.handler("Poke", &Recorder::Poke);
    }
    void created() override { say("created"); }
    void becameEnabled() override { say("enabled"); }
    void becameDisabled() override { say("disabled"); }
    void start() override { say("start"); }
    void update() override { say("frame"); }
    void fixedUpdate() override {
        if (Physics) say("physics");
    }
    void lateUpdate() override { say("late"); }
    void tapped() override { say("tapped"); }
    void appQuit() override { say("quit"); }
    void Poke() { say("poke"); }

    // With Name "rec", created() logs "rec created". Two recorders in one scene need different
    // names, or their lines cannot be told apart.
    void say(const std::string& what) { log(Name + " " + what); }
};

// Every field kind the data can set.
class AllKinds : public host::Behaviour {
public:
    bool Flag = false;
    int Count = 0;
    float Speed = 0;
    std::string Text;
    host::Vec2 Offset;
    host::Vec3 Point;
    host::Color Tint;
    std::vector<int> Numbers;
    host::ObjectRef Target;
    host::TemplateRef Prefab;
    host::Ref<Recorder> Other;
    std::vector<host::ObjectRef> Targets;
    host::HandlerRef OnPress;

    // A new member needs a line here too, since this list ties the data's keys to the members.
    static void describe(host::Fields<AllKinds>& f) {
        f.field("Flag", &AllKinds::Flag);
        f.field("Count", &AllKinds::Count);
        f.field("Speed", &AllKinds::Speed);
        f.field("Text", &AllKinds::Text);
        f.field("Offset", &AllKinds::Offset);
        f.field("Point", &AllKinds::Point);
        f.field("Tint", &AllKinds::Tint);
        f.field("Numbers", &AllKinds::Numbers);
        f.field("Target", &AllKinds::Target);
        f.field("Prefab", &AllKinds::Prefab);
        f.field("Other", &AllKinds::Other);
        f.field("Targets", &AllKinds::Targets);
        f.field("OnPress", &AllKinds::OnPress);
    }
};

inline void registerTestClasses(host::ClassRegistry& r) {
    r.add<Recorder>("Recorder");
    r.add<AllKinds>("AllKinds");
}

}  // namespace testing_support
