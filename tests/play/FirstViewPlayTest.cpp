// The first view of every level that starts by its outer wall: where the camera rests on the
// player at the start, the side of the view behind the player shows the level (floor,
// scenery), not the wall that closes it, at every screen shape the game is played at. The
// camera's own rule (its rest point over the player, 180 art pixels high, as wide as the
// screen's shape gives) is taken from its components, so a level whose start is moved
// towards its wall, or a wall moved towards the start, is caught here.
#include <gtest/gtest.h>

#include <string>

#include "host/physics/Physics.h"
#include "presentation/CameraFollow.h"
#include "presentation/PixelCamera.h"
#include "support/TestApp.h"

using host::Vec2;
using testing_support::TestApp;

namespace {

struct Screen {
    int width, height;
};
// A phone held sideways, the common monitors, an ultra-wide phone and a 4:3 tablet.
constexpr Screen kScreens[] = {{1280, 720}, {1920, 1080}, {2400, 1080}, {1024, 768}};
// The wall's own face (its edge and a little of its stone) belongs in the picture: it shows
// where the level ends. More than this is a band of wall filling the screen's side.
constexpr float kWallShown = 1.25f;

class FirstView : public testing::TestWithParam<const char*> {};

TEST_P(FirstView, ShowsTheLevelBehindThePlayerNotItsWall) {
    TestApp::Options o;
    o.services = true;
    o.frameTime = 1.0f / 60;
    TestApp t(o);
    ASSERT_TRUE(t.loadScene(GetParam())) << testing::PrintToString(t.errors());
    t.step(2);
    host::Object* player = t.app().find("Player_Obj");
    host::Object* rig = t.path("Rig");
    ASSERT_TRUE(player && rig);
    auto* follow = rig->get<presentation::CameraFollow>();
    auto* pixels = t.component<presentation::PixelCamera>("Rig/Shake/Main Camera");
    ASSERT_TRUE(follow && pixels);
    const host::Vec3 rest = follow->restPoint(player->transform().position(), player->transform());
    // The rig is placed at its rest point, so the very first frame is framed the same way.
    EXPECT_NEAR(rig->transform().position().x, rest.x, 0.05f);
    EXPECT_NEAR(rig->transform().position().y, rest.y, 0.05f);

    auto& physics = *t.app().service<host::Physics>();
    auto wallAt = [&](Vec2 p) {
        for (host::Object* hit : physics.overlapPoint(p))
            if (hit->compareTag("Obstacle")) return true;
        return false;
    };
    const float feet = player->transform().position().y - 0.5f;
    for (Screen s : kScreens) {
        presentation::PixelCamera::Setup view;
        ASSERT_TRUE(presentation::PixelCamera::setupFor(s.width, s.height, pixels->referenceHeight,
                                                        pixels->pixelsPerUnit, view));
        const float ppu = static_cast<float>(pixels->pixelsPerUnit);
        const float halfWidth = static_cast<float>(view.renderWidth) / ppu / 2;
        const float top = rest.y + static_cast<float>(view.renderHeight) / ppu / 2;
        // Row by row above the floor, how far in from the view's left edge the wall reaches.
        float widest = 0, at = feet;
        for (float y = feet + 0.05f; y < top; y += 0.25f) {
            float x = rest.x - halfWidth;
            while (x < rest.x && wallAt({x, y})) x += 1.0f / 32;
            if (x - (rest.x - halfWidth) > widest) widest = x - (rest.x - halfWidth), at = y;
        }
        EXPECT_LE(widest, kWallShown) << s.width << " x " << s.height << ": the wall fills the view's side at y = " << at;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, FirstView, testing::Values("Testing", "SampleScene", "Level2", "Story1"));

}  // namespace
