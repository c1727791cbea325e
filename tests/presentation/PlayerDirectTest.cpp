/*
 * Checks the turning first as plain arithmetic on two positions, then in a loaded scene where one
 * step must set the turret's rotation.
 */
#include <gtest/gtest.h>

#include "presentation/PlayerDirect.h"
#include "support/TestApp.h"

using presentation::PlayerDirect;

TEST(PlayerDirect, PointsItsUpAxisAtThePlayer) {
    struct Case {
        host::Vec3 own, player;
        float angle;
    };
    // The angle is the player's direction measured from the x axis, less 90: straight below gives
    // -90 - 90 = -180, not 180. Coinciding positions count as direction 0, giving -90.
    for (Case c : {Case{{0, -5, 0}, {0, 0, 0}, 0}, Case{{-3, 0, 0}, {0, 0, 0}, -90}, Case{{3, 0, 0}, {0, 0, 0}, 90},
                   Case{{0, 5, 0}, {0, 0, 0}, -180}, Case{{1, 1, 0}, {1, 1, 0}, -90}}) {
        EXPECT_NEAR(PlayerDirect::facing(c.own, c.player), c.angle, 1e-4);
    }
    testing_support::TestApp::Options o;
    o.gameAssets = false;
    testing_support::TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Player", "position": [4, 0]},
      {"name": "Turret", "components": [{"type": "PlayerDirect", "Player": "Player"}]}]})"));
    t.step();
    EXPECT_NEAR(t.path("Turret")->transform().rotation(), -90, 1e-4);
    // The up axis now points at the player.
    EXPECT_NEAR(t.path("Turret")->transform().up().x, 1, 1e-5);
}
