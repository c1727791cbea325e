/*
 * Drives an on-screen stick with synthetic fingers and checks the horizontal value it reports. The
 * first test calls the mapping function directly; the others share a fixture whose scene holds one
 * stick under a canvas. A pixel offset from the centre divided by 40 gives the raw deflection,
 * which the dead zone of 0.1 then shapes into the value.
 */
#include <gtest/gtest.h>

#include "host/core/Controls.h"
#include "host/ui/Stick.h"
#include "support/UiTestSupport.h"

using testing_support::centreOf;
using testing_support::fingerDown;
using testing_support::fingerMove;
using testing_support::fingerUp;
using testing_support::TestApp;
using testing_support::uiApp;

namespace {

TEST(Stick, DeadZoneThenAnEvenClimbToOne) {
    struct Case {
        float x, dz, expected;
    };
    // Past the dead zone the rest of the range is stretched to reach 1: 0.55 gives (0.55 - 0.1) /
    // (1 - 0.1) = 0.5. Beyond full deflection the value is clamped, so -3 gives -1, and NaN counts
    // as rest.
    for (auto c : {Case{0, 0.1f, 0}, Case{0.1f, 0.1f, 0}, Case{-0.05f, 0.1f, 0}, Case{0.55f, 0.1f, 0.5f},
                   Case{-0.55f, 0.1f, -0.5f}, Case{1, 0.1f, 1}, Case{-3, 0.1f, -1}, Case{0.3f, 0, 0.3f},
                   Case{std::numeric_limits<float>::quiet_NaN(), 0.1f, 0}}) {
        EXPECT_NEAR(host::Stick::valueFor(c.x, c.dz), c.expected, 1e-5f) << c.x << " dz " << c.dz;
    }
}

struct StickTest : testing::Test {
    StickTest() : t(uiApp()) {
        // Fatal assertions cannot be used in a constructor, so a failed load is reported but does
        // not stop here.
        EXPECT_TRUE(t.loadSceneText(R"({"objects": [
          {"name": "Hud", "components": [{"type": "Canvas"}], "children": [
            {"name": "Stick", "components": [{"type": "RectLayout", "Anchor": [0.2, 0.8], "Size": [40, 40]},
              {"type": "Stick", "Radius": 10, "DeadZone": 0.1}]}]}]})"));
        t.step();
        stick = t.component<host::Stick>("Hud/Stick");
        centre = centreOf(t, "Hud/Stick");
    }
    TestApp t;
    host::Stick* stick = nullptr;
    host::Vec2 centre;
};

// The radius is 10 units: 40 pixels at 720p.
TEST_F(StickTest, FollowsTheFingerAndReturnsToRestOnRelease) {
    EXPECT_FLOAT_EQ(stick->stickValue(), 0);
    fingerDown(t, 1, {centre.x + 2, centre.y});  // inside the dead zone
    EXPECT_FLOAT_EQ(stick->stickValue(), 0);
    // 22 / 40 = 0.55 to the left, which the dead zone turns into -0.5.
    fingerMove(t, 1, {centre.x - 22, centre.y});
    EXPECT_NEAR(stick->stickValue(), -0.5f, 1e-4f);
    fingerMove(t, 1, {centre.x + 400, centre.y + 30});  // far off: the knob stops at the rim
    EXPECT_GT(stick->stickValue(), 0.99f);
    EXPECT_NEAR(stick->knob().length(), 1, 1e-4f);
    fingerMove(t, 1, {centre.x, centre.y - 200});  // straight up: no horizontal value
    EXPECT_FLOAT_EQ(stick->stickValue(), 0);
    fingerMove(t, 1, {centre.x + 30, centre.y});
    fingerUp(t, 1, {centre.x + 30, centre.y});
    EXPECT_FLOAT_EQ(stick->stickValue(), 0);
    EXPECT_EQ(stick->knob(), (host::Vec2{0, 0}));
}

TEST_F(StickTest, ScriptsSetItAndAHoldingFingerWins) {
    host::StickControl* control = t.path("Hud/Stick")->get<host::StickControl>();
    control->setStickValue(0.4f);
    EXPECT_FLOAT_EQ(stick->stickValue(), 0.4f);
    control->setStickValue(9);
    EXPECT_FLOAT_EQ(stick->stickValue(), 1);
    // 40 pixels left is the full radius. The finger's -1 must survive the script's 1, and release
    // goes to 0, not to that 1.
    fingerDown(t, 1, {centre.x - 40, centre.y});
    control->setStickValue(1);
    EXPECT_FLOAT_EQ(stick->stickValue(), -1);
    fingerUp(t, 1, {centre.x - 40, centre.y});
    EXPECT_FLOAT_EQ(stick->stickValue(), 0);
}

TEST_F(StickTest, HidingOrSuspendingLetsGo) {
    fingerDown(t, 1, {centre.x + 40, centre.y});
    EXPECT_FLOAT_EQ(stick->stickValue(), 1);
    t.app().suspend();
    EXPECT_FLOAT_EQ(stick->stickValue(), 0);

    // Finger 1 was never lifted, so finger 2 can take the stick only if suspending really released
    // the first.
    fingerDown(t, 2, {centre.x + 40, centre.y});
    EXPECT_FLOAT_EQ(stick->stickValue(), 1);
    t.path("Hud")->setActive(false);
    EXPECT_FLOAT_EQ(stick->stickValue(), 0);
}

}  // namespace
