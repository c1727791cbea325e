/*
 * Checks Cursor in two ways: aimAngle() alone as plain geometry in degrees, then the component in
 * a scene, where it sits on the player, turns to the pointer and takes its picture from
 * WeaponController::SelectChoice.
 */
#include <gtest/gtest.h>

#include "host/draw/Camera.h"
#include "presentation/Cursor.h"
#include "support/TestApp.h"
#include "weapons/WeaponController.h"

using presentation::Cursor;
using weapons::WeaponController;

TEST(Cursor, PointsAtThePointer) {
    struct Case {
        host::Vec3 to;
        float angle;
    };
    for (Case c : {Case{{5, 0, 0}, 0}, Case{{0, 5, 0}, 90}, Case{{0, -5, 0}, -90}, Case{{0, 0, 0}, 0}})
        EXPECT_NEAR(Cursor::aimAngle({0, 0, 0}, c.to), c.angle, 1e-4);
    // Straight left is both 180 and -180 degrees, so only the size is compared.
    EXPECT_NEAR(std::abs(Cursor::aimAngle({0, 0, 0}, {-5, 0, 0})), 180, 1e-4);
}

TEST(Cursor, SitsOnThePlayerTurnsToThePointerAndShowsTheWeapon) {
    testing_support::TestApp::Options o;
    o.services = true;
    testing_support::TestApp t(o);
    // The camera's view is 2 x 2.8125 = 5.625 units high, and 720 / 5.625 = 128 pixels a unit.
    // Pixel y grows downwards, so the pointer at (768, -24) is world point (1, 3), straight above
    // the player at (1, 1).
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Cam", "position": [0, 0, -10], "components": [{"type": "Camera", "Main": true, "OrthographicSize": 2.8125}]},
      {"name": "Player", "position": [1, 1]},
      {"name": "Aim", "components": [{"type": "SpriteRenderer"},
        {"type": "Cursor", "Player": "Player", "sr": "Aim", "cam": "Cam", "AR": "tiles/ground", "Shuriken": "tiles/stone"}]}
    ]})")) << testing::PrintToString(t.errors());
    // The pointer straight above the player: the camera shows 1280 x 720 pixels around
    // (0, 0), 128 pixels a unit.
    t.input().pointerMove({640 + 128, 360 - 3 * 128});
    WeaponController::SelectChoice = 3;
    t.step();
    host::Object* aim = t.path("Aim");
    EXPECT_EQ(aim->transform().position(), host::Vec3(1, 1, 0));
    EXPECT_NEAR(aim->transform().rotation(), 90, 0.01);
    auto* sr = aim->get<host::SpriteRenderer>();
    EXPECT_EQ(sr->picture().name(), "tiles/stone");
    WeaponController::SelectChoice = 4;  // the empty hand shows nothing
    t.step();
    EXPECT_FALSE(sr->picture());
    WeaponController::SelectChoice = 0;
    t.step();
    EXPECT_EQ(sr->picture().name(), "tiles/ground");
    // Follows a choice with a known picture, so that keeping the old one can be told from clearing
    // it.
    WeaponController::SelectChoice = 12;  // out of the table: unchanged
    t.step();
    EXPECT_EQ(sr->picture().name(), "tiles/ground");
}
