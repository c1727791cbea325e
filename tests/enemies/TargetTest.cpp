/*
 * Checks the Target component, which replaces a gate with an opened one when the player runs into
 * its box. Each test builds a Switch, whose constructor loads the scene and runs one step while
 * the other object is still far away. Then touch() brings that object up against the box and steps
 * once more, and made() reports what was spawned. The cases vary the other object's name and tag,
 * and whether there is a gate to open.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/GameScenes.h"

using testing_support::TestApp;

namespace {

// A switch (a solid box) at the origin wired to a gate at (10, 3), and something far off
// that is brought up against the switch.
struct Switch {
    TestApp t;

    Switch(const std::string& otherName, const std::string& otherTag, const std::string& lock = "Gate") : t(testing_support::gameOptions()) {
        t.putTemplate("t_open", R"({"name": "OpenGate"})");
        t.putTemplate("t_puff", R"({"name": "Puff"})");
        bool ok = t.loadSceneText(R"({"objects": [
          {"name": "Gate", "position": [10, 3], "components": [{"type": "BoxShape", "Size": [1, 4]}]},
          {"name": "Switch", "components": [{"type": "BoxShape", "Size": [1, 1]},
            {"type": "Target", "Lock": ")" + lock + R"(", "Unlock": "t_open", "Particle": "t_puff"}]},
          {"name": ")" + otherName + R"(", "tag": ")" + otherTag + R"(", "position": [-50, 0], "components": [
            {"type": "Body", "GravityScale": 0}, {"type": "BoxShape", "Size": [0.99, 0.99]}]}]})");
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
        other = t.path(otherName);
        t.step();
    }

    void touch() {
        // At x = 1 the 0.99 wide box begins at 0.505, just 0.005 from the switch's edge at 0.5, so
        // the two meet without overlapping.
        other->transform().setPosition({1, 0, 0});
        t.step();
    }

    // What the switch made, in order: name and position.
    std::vector<std::pair<std::string, host::Vec3>> made() {
        std::vector<std::pair<std::string, host::Vec3>> out;
        t.app().forEachObject([&](host::Object& o) {
            if (o.name() == "OpenGate" || o.name() == "Puff") out.emplace_back(o.name(), o.transform().position());
        });
        return out;
    }

    // Declared after t, so it is destroyed before the app that holds the object it refers to.
    host::ObjectRef other;
};

using Made = std::vector<std::pair<std::string, host::Vec3>>;

}  // namespace

TEST(Target, ThePlayerOpensTheGate) {
    Switch s("Player_Obj", "Player");
    s.touch();
    EXPECT_FALSE(s.t.path("Switch"));
    EXPECT_FALSE(s.t.path("Gate"));
    // The comparison is ordered: the opened gate and a puff where the gate stood, then a puff at
    // the switch's own place.
    EXPECT_EQ(s.made(), (Made{{"OpenGate", {10, 3, 0}}, {"Puff", {10, 3, 0}}, {"Puff", {0, 0, 0}}}));
    EXPECT_EQ(s.t.log().count("Player"), 1u);
}

TEST(Target, WithTheGateGoneOnlyTheSwitchShowsItsEffect) {
    struct Case {
        const char* what;
        const char* lock;
        bool removeFirst;
    };
    for (Case c : {Case{"no gate set", "", false}, Case{"the gate removed before", "Gate", true}}) {
        SCOPED_TRACE(c.what);
        Switch s("Player_Obj", "Player", c.lock);
        if (c.removeFirst) {
            s.t.app().remove(*s.t.path("Gate"));
            // This step comes before the touch, so the gate is already gone when the player
            // arrives.
            s.t.step();
        }
        s.touch();
        EXPECT_FALSE(s.t.path("Switch"));
        EXPECT_EQ(s.made(), (Made{{"Puff", {0, 0, 0}}}));
        EXPECT_EQ(s.t.log().count("Player"), 1u);
        EXPECT_TRUE(s.t.errors().empty()) << testing::PrintToString(s.t.errors());
    }
}

TEST(Target, AnythingNotTaggedAsThePlayerLeavesItAlone) {
    struct Case {
        const char* name;
        const char* tag;
    };
    // The second case has the player's name but another tag, so a switch that went by name would
    // open here.
    for (Case c : {Case{"Grunt", "Enemy"}, Case{"Player_Obj", "Untagged"}}) {
        SCOPED_TRACE(c.name);
        Switch s(c.name, c.tag);
        s.touch();
        s.t.step(3);
        EXPECT_TRUE(s.t.path("Switch"));
        EXPECT_TRUE(s.t.path("Gate"));
        EXPECT_TRUE(s.made().empty());
        EXPECT_EQ(s.t.log().count(c.tag), 0u);
    }
}
