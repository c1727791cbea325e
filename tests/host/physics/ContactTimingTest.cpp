#include <gtest/gtest.h>

#include "support/PhysicsTestSupport.h"

using namespace testing_support;

// Reports describe the world as the step left it: a sensor that a push carries out of the
// ground hears its exit in that same step, not one step later.
TEST(ContactTiming, ATriggerPushedOutOfTheGroundExitsInThatStep) {
    TestApp t(physicsOptions());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Ground", "position": [0, -0.5], "components": [{"type": "BoxShape", "Size": [10, 1]}]},
      {"name": "Jumper", "position": [0, 0.5], "components": [
        {"type": "Body", "FixedRotation": true}, {"type": "BoxShape", "Size": [0.5, 1]}],
       "children": [{"name": "Feet", "position": [0, -0.5], "components": [
         {"type": "BoxShape", "Size": [0.4, 0.08], "Trigger": true},
         {"type": "ContactLog", "Name": "feet", "LogStay": false}]}]}
    ]})"));
    t.step(10);
    ASSERT_EQ(t.log().count("feet enter Ground"), 1u);
    t.path("Jumper")->get<host::Body>()->impulse({0, 10});  // 0.2 units up in one step
    t.log().clear();
    t.step();
    EXPECT_EQ(t.log().texts(), (std::vector<std::string>{"feet exit Ground"}));
}
