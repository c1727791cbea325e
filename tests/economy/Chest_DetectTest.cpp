#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/staticinfo.h"
#include "support/PhysicsTestSupport.h"
#include "support/TestApp.h"

using testing_support::TestApp;

namespace {

// A chest (a solid box tagged "Collect_Chest") at (5, 2) and something far off that is
// brought up against it; with `takesChest` the visitor removes the chest in its own
// contact hook, as the player's pickup handling does.
struct ChestScene {
    TestApp t;

    ChestScene(const std::string& name, const std::string& tag, bool takesChest) : t(options()) {
        t.putTemplate("t_burst", R"({"name": "Burst"})");
        std::string taker = takesChest ? R"(, {"type": "ContactLog", "Name": "visitor", "RemoveOtherOn": "begin"})" : "";
        bool ok = t.loadSceneText(R"({"objects": [
          {"name": "Chest", "tag": "Collect_Chest", "position": [5, 2], "components": [
            {"type": "BoxShape", "Size": [1, 1]}, {"type": "Chest_Detect", "Particles_C": "t_burst"}]},
          {"name": ")" + name + R"(", "tag": ")" + tag + R"(", "position": [-50, 0], "components": [
            {"type": "Body", "GravityScale": 0}, {"type": "BoxShape", "Size": [0.99, 0.99]})" +
                                  taker + "]}]}");
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
        visitor = t.path(name);
        t.step();
    }

    static TestApp::Options options() {
        TestApp::Options o;
        o.services = true;
        o.frameTime = 0.02f;
        o.registerClasses = testing_support::registerPhysicsTestClasses;
        return o;
    }

    void touch() {
        visitor->transform().setPosition({6, 2, 0});
        t.step();
    }

    std::vector<host::Vec3> bursts() {
        std::vector<host::Vec3> out;
        for (host::Object* b : t.named("Burst")) out.push_back(b->transform().position());
        return out;
    }

    host::ObjectRef visitor;
};

}  // namespace

TEST(Chest_Detect, OnlySomethingTaggedPlayerMakesTheBurstAtTheChest) {
    struct Case {
        const char* name;
        const char* tag;
        bool takesChest;
        bool burst;
    };
    const Case cases[] = {
        {"Player_Obj", "Player", false, true},
        {"Stranger", "Player", false, true},    // the tag counts, not the name
        {"Player_Obj", "Player", true, true},   // the pickup taking the chest in the same contact
        {"Player_Obj", "Enemy", false, false},  // the name alone does not
        {"Crate", "Untagged", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " tagged " << c.tag << (c.takesChest ? ", taking the chest" : ""));
        ChestScene s(c.name, c.tag, c.takesChest);
        const float ammo = state::staticinfo::Ammo;
        const int chests = state::staticinfo::ChestAmount;
        s.touch();
        s.t.step(5);  // still touching: one burst per contact
        EXPECT_EQ(s.bursts(), (c.burst ? std::vector<host::Vec3>{{5, 2, 0}} : std::vector<host::Vec3>{}));
        // The burst is all: taking the chest and counting it belong to the player.
        EXPECT_EQ(s.t.path("Chest") != nullptr, !c.takesChest);
        EXPECT_EQ(state::staticinfo::Ammo, ammo);
        EXPECT_EQ(state::staticinfo::ChestAmount, chests);
        EXPECT_TRUE(s.t.errors().empty()) << testing::PrintToString(s.t.errors());
    }
}
