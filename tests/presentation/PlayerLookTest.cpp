#include <gtest/gtest.h>

#include "presentation/PlayerLook.h"

using Pose = presentation::PlayerLook::Pose;
using presentation::PlayerLook;

TEST(PlayerLook, PoseFollowsWhatTheBodyDoes) {
    struct Case {
        bool grounded, sliding;
        host::Vec2 v;
        Pose pose;
    };
    for (Case c : {Case{true, false, {0, 0}, Pose::Idle}, Case{true, false, {0.2f, 0}, Pose::Idle},
                   Case{true, false, {-5, 0}, Pose::Run}, Case{false, false, {0, 8}, Pose::Jump},
                   Case{false, false, {3, -2}, Pose::Fall}, Case{true, true, {10, 0}, Pose::Slide},
                   Case{false, true, {0, -3}, Pose::Slide}}) {
        EXPECT_EQ(PlayerLook::poseFor(c.grounded, c.sliding, c.v, 0.3f), c.pose) << c.v.x << "," << c.v.y;
    }
}
