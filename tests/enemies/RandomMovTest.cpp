#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "host/physics/Body.h"
#include "support/GameScenes.h"

using testing_support::TestApp;

namespace {

// A mover of mass 1 without gravity or drag. Frames and physics steps are both 0.02 s, so
// the push of one frame is taken up, whole, by the next frame's step.
struct Mover {
    TestApp t;

    explicit Mover(bool body = true) : t(testing_support::gameOptions()) {
        std::string components = body ? R"({"type": "Body", "GravityScale": 0}, {"type": "CircleShape", "Radius": 0.5}, )" : "";
        bool ok = t.loadSceneText(R"({"objects": [{"name": "Mover", "components": [)" + components +
                                  R"({"type": "Random_Mov"}]}]})");
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
    }

    host::Vec2 velocity() { return t.path("Mover")->get<host::Body>()->velocity(); }
    // The pushes it logged, in order.
    std::vector<std::string> pushes() {
        std::vector<std::string> out;
        for (const std::string& line : t.log().texts())
            if (line.starts_with("(")) out.push_back(line);
        return out;
    }
};

}  // namespace

TEST(RandomMov, PushesByTheDrawnWholeNumbersAndLogsThem) {
    Mover m;
    for (int v : {-10, 9, 3, -7, 0, 5}) m.t.random().pushInt(v);
    m.t.step();
    EXPECT_EQ(m.velocity(), host::Vec2(0, 0));  // the first push waits for the next step
    m.t.step();
    EXPECT_NEAR(m.velocity().x, -10 * 0.02f, 1e-5f);
    EXPECT_NEAR(m.velocity().y, 9 * 0.02f, 1e-5f);
    m.t.step();
    EXPECT_NEAR(m.velocity().x, (-10 + 3) * 0.02f, 1e-5f);
    EXPECT_NEAR(m.velocity().y, (9 - 7) * 0.02f, 1e-5f);
    EXPECT_EQ(m.pushes(), (std::vector<std::string>{"(-10, 9)", "(3, -7)", "(0, 5)"}));
}

TEST(RandomMov, DriftsDownAndToTheLeft) {
    Mover m;
    constexpr int frames = 3000;
    m.t.step(frames);
    // Draws from -10 to 9 average -0.5: about -30 units/s on each axis by now, give or take
    // 6. A range that reached 10 would average 0, one that stopped at 8 about -60.
    host::Vec2 v = m.velocity();
    EXPECT_LT(v.x, -15);
    EXPECT_GT(v.x, -45);
    EXPECT_LT(v.y, -15);
    EXPECT_GT(v.y, -45);
    host::Vec3 p = m.t.path("Mover")->transform().position();
    EXPECT_LT(p.x, 0);
    EXPECT_LT(p.y, 0);
    // Both ends of the range come up, and nothing beyond them.
    int low = 0, high = 0;
    auto lines = m.pushes();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(frames));
    for (const std::string& line : lines) {
        int a = 0, b = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "(%d, %d)", &a, &b), 2) << line;
        low = std::min({low, a, b});
        high = std::max({high, a, b});
    }
    EXPECT_EQ(low, -10);
    EXPECT_EQ(high, 9);
}

TEST(RandomMov, WithoutABodyItStillDrawsAndLogs) {
    Mover m(false);
    m.t.random().pushInt(4);
    m.t.random().pushInt(-2);
    m.t.step(2);
    auto lines = m.pushes();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "(4, -2)");
    EXPECT_TRUE(m.t.errors().empty()) << testing::PrintToString(m.t.errors());
}
