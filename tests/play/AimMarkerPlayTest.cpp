// The aim marker in every scene the player plays in: wherever the pointer is, the marker is
// drawn over the player and held out beyond the body towards the pointer, so that it is
// never hidden behind the player's own picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "host/draw/SpriteRenderer.h"
#include "host/physics/BoxShape.h"
#include "support/TestApp.h"
#include "weapons/WeaponController.h"

using testing_support::TestApp;

class AimMarker : public testing::TestWithParam<const char*> {};

TEST_P(AimMarker, IsDrawnOverThePlayerAndOutsideTheBodyAtEveryPointerPosition) {
    TestApp::Options o;
    o.services = true;
    TestApp t(o);
    ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
    t.step(2);
    ASSERT_TRUE(t.loadScene(GetParam())) << testing::PrintToString(t.errors());
    t.step(2);
    host::Object* aim = t.path("Aim");
    host::Object* player = t.app().find("Player_Obj");
    ASSERT_TRUE(aim && player);
    auto* marker = aim->get<host::SpriteRenderer>();
    auto* look = player->get<host::SpriteRenderer>();
    ASSERT_TRUE(marker && look);
    EXPECT_EQ(marker->sortingLayer().name, look->sortingLayer().name);
    EXPECT_GT(marker->orderInLayer(), look->orderInLayer());

    // The body's half width, in world units.
    auto* body = player->get<host::BoxShape>();
    ASSERT_TRUE(body);
    const float halfWidth = body->size().x * std::abs(player->transform().lossyScale().x) / 2;

    weapons::WeaponController::SelectChoice = 3;  // the shuriken, centred on its pivot
    const host::Vec2 pointers[] = {{1200, 360}, {1200, 40}, {640, 20}, {40, 40},
                                   {40, 360},   {40, 700},  {640, 700}, {1200, 700}};
    for (host::Vec2 p : pointers) {
        SCOPED_TRACE(testing::Message() << "pointer at " << p.x << ", " << p.y);
        t.input().pointerMove(p);
        t.step();
        host::Vec3 centre = player->transform().position();
        host::Vec3 pivot = aim->transform().transformPoint({marker->offset().x, marker->offset().y, 0});
        float out = std::hypot(pivot.x - centre.x, pivot.y - centre.y);
        EXPECT_GT(out, halfWidth) << "the marker's centre is inside the body";
    }
}

INSTANTIATE_TEST_SUITE_P(PlayScenes, AimMarker,
                         testing::Values("Testing", "SampleScene", "Level2", "Story1", "Endless", "Endless2nd",
                                         "Endless3rd"));
