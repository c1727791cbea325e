#include <gtest/gtest.h>

#include "demo/RayProbe.h"
#include "host/draw/Camera.h"
#include "host/physics/BoxShape.h"
#include "support/PhysicsTestSupport.h"

using testing_support::physicsOptions;
using testing_support::TestApp;

// The demo scene as the program runs it: bodies fall, the lamp lights when something
// lands in it, the ray's first hit changes as things fall across it.
TEST(PhysicsDemoScene, BodiesFallTheLampLightsAndTheRaySeesThem) {
    TestApp t(physicsOptions(1.0f / 60));
    ASSERT_TRUE(t.loadScene("PhysicsDemo")) << (t.errors().empty() ? "" : t.errors().front());
    float crateStart = t.path("Crate")->transform().position().y;
    t.stepSeconds(4);
    EXPECT_TRUE(t.errors().empty()) << t.errors().front();
    EXPECT_LT(t.path("Crate")->transform().position().y, crateStart - 3);
    EXPECT_EQ(t.log().count("lamp on (BigCrate)"), 1u);
    EXPECT_GE(t.log().countContaining("ray sees "), 2u);
    EXPECT_FALSE(t.component<demo::RayProbe>("Eye")->seen().empty());
    EXPECT_TRUE(t.app().debugLines().visible()) << "the demo shows its shapes";
    // And a camera to see them through, with the whole box, walls and all, on the screen.
    host::Camera* cam = host::Camera::main(t.app());
    ASSERT_TRUE(cam);
    for (const char* wall : {"Ground", "WallLeft", "WallRight"}) {
        auto* box = t.component<host::BoxShape>(wall);
        host::Vec3 c = t.path(wall)->transform().position();
        for (float sx : {-0.5f, 0.5f})
            for (float sy : {-0.5f, 0.5f}) {
                host::Vec2 p = cam->worldToScreen({c.x + sx * box->size().x, c.y + sy * box->size().y, 0});
                EXPECT_TRUE(p.x >= 0 && p.x <= 1280 && p.y >= 0 && p.y <= 720) << wall << " corner at " << p.x << ", " << p.y;
            }
    }
    std::size_t balls = 0;
    t.app().forEachObject([&](host::Object& o) { balls += o.name() == "DemoBall" ? 1 : 0; });
    EXPECT_GE(balls, 2u);
}
