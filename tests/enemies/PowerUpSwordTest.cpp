#include <gtest/gtest.h>

#include <array>
#include <string>

#include "host/physics/Body.h"
#include "support/GameScenes.h"

using testing_support::TestApp;

namespace {

std::string num(float v) { return std::to_string(v); }

// A sword pickup (a solid 1 x 1 box) somewhere in the level and, far off, something that
// is brought up against its right side. The lasers it bursts into are unit-mass triggers
// that meet nothing, so their velocities are the impulses they were given.
struct Pickup {
    TestApp t;
    host::Vec3 at;

    Pickup(host::Vec3 position, const std::string& otherName, const std::string& otherTag) : t(testing_support::gameOptions()), at(position) {
        t.putTemplate("t_laser", R"({"name": "Laser", "components": [
          {"type": "Body", "GravityScale": 0}, {"type": "CircleShape", "Radius": 0.1, "Trigger": true}]})");
        bool ok = t.loadSceneText(R"({"objects": [
          {"name": "Sword", "position": [)" + num(at.x) + ", " + num(at.y) + ", " + num(at.z) + R"(], "components": [
            {"type": "BoxShape", "Size": [1, 1]}, {"type": "PowerUp_Sword", "LaserVariant": "t_laser"}]},
          {"name": ")" + otherName + R"(", "tag": ")" + otherTag + R"(", "position": [50, 50], "components": [
            {"type": "Body", "GravityScale": 0}, {"type": "BoxShape", "Size": [0.99, 0.99]}]}]})");
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
        t.step();
        t.path(otherName)->transform().setPosition({at.x + 1, at.y, 0});
        t.step();
    }

    std::vector<host::Object*> lasers() const { return t.named("Laser"); }
};

using Directions = std::array<host::Vec2, 8>;

}  // namespace

TEST(PowerUpSword, BurstsIntoEightLasersAimedFromWhereItStands) {
    struct Case {
        host::Vec3 at;
        Directions expected;
    };
    constexpr float d = 0.70711f;  // a diagonal
    for (const Case& c : {
             // Up, up, down, down, up-right, up-right, down-left, down-left.
             Case{{0, 0, 0}, {{{0, 1}, {0, 1}, {0, -1}, {0, -1}, {d, d}, {d, d}, {-d, -d}, {-d, -d}}}},
             Case{{20, 0, 0},
                  {{{-0.894f, 0.447f}, {0.894f, 0.447f}, {-0.894f, -0.447f}, {0.894f, -0.447f},
                    {-0.881f, 0.474f}, {0.968f, 0.251f}, {-0.968f, -0.251f}, {0.881f, -0.474f}}}},
             // Standing 10 above the origin, two of the directions have no length: those
             // lasers are made but not pushed.
             Case{{0, 10, 0},
                  {{{0, 0}, {0, 1}, {0, -1}, {0, 0}, {0.919f, -0.394f}, {0.381f, 0.925f}, {-0.381f, -0.925f},
                    {-0.919f, 0.394f}}}},
             // The depth counts in the length, so a pickup set back from the plane is slower.
             Case{{0, 0, 10},
                  {{{0, d}, {0, d}, {0, -d}, {0, -d}, {0.4975f, 0.4975f}, {0.4975f, 0.4975f}, {-0.4975f, -0.4975f},
                    {-0.4975f, -0.4975f}}}},
         }) {
        SCOPED_TRACE(testing::Message() << "at " << c.at.x << ", " << c.at.y << ", " << c.at.z);
        Pickup p(c.at, "Player_Obj", "Player");
        EXPECT_FALSE(p.t.path("Sword"));
        auto lasers = p.lasers();
        ASSERT_EQ(lasers.size(), 8u);
        for (std::size_t i = 0; i < 8; ++i) {
            SCOPED_TRACE(testing::Message() << "laser " << i + 1);
            EXPECT_EQ(lasers[i]->transform().position(), c.at);
            // 15 x 0.5 with the default force multiplier.
            host::Vec2 v = lasers[i]->get<host::Body>()->velocity();
            EXPECT_NEAR(v.x, 7.5f * c.expected[i].x, 0.01f);
            EXPECT_NEAR(v.y, 7.5f * c.expected[i].y, 0.01f);
        }
    }
}

TEST(PowerUpSword, OnlyTheObjectNamedAsThePlayerPicksItUp) {
    struct Case {
        const char* name;
        const char* tag;
    };
    for (Case c : {Case{"Grunt", "Enemy"}, Case{"Player_Shadow", "Player"}}) {
        SCOPED_TRACE(c.name);
        Pickup p({0, 0, 0}, c.name, c.tag);
        p.t.step(5);
        EXPECT_TRUE(p.t.path("Sword"));
        EXPECT_TRUE(p.lasers().empty());
    }
}
