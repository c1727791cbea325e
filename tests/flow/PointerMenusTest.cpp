#include <gtest/gtest.h>

#include <string>

#include "flow/Scrolling.h"
#include "host/draw/AnimationPlayer.h"
#include "support/TestApp.h"

using testing_support::TestApp;

namespace {

// A full-screen camera over (0, 0) showing 1280 x 720 pixels, 128 to a world unit, with a
// page that scrolls and a touch marker.
struct Screen {
    TestApp t{options()};

    explicit Screen(const std::string& pageValues = "") {
        bool ok = t.loadSceneText(R"({"objects": [
          {"name": "Cam", "position": [0, 0, -10], "components": [{"type": "Camera", "Main": true, "OrthographicSize": 2.8125}]},
          {"name": "Page", "position": [2, 0, 1], "components": [{"type": "Scrolling")" + pageValues + R"(}]},
          {"name": "Marker", "position": [9, 9, 4], "components": [
            {"type": "AnimationPlayer", "Animation": "stage_cues"}, {"type": "TouchAndAnimate"}]}]})");
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
        t.step();
    }
    static TestApp::Options options() {
        TestApp::Options o;
        o.services = true;
        o.extraAssetRoots = {POCKET_TEST_FIXTURES};
        return o;
    }
    host::Vec3 page() { return t.path("Page")->transform().position(); }
    host::Vec3 marker() { return t.path("Marker")->transform().position(); }
    void press(host::Vec2 at) {
        t.input().pointerMove(at);
        t.input().pointerDown();
        t.step();
    }
    void moveTo(host::Vec2 at) {
        t.input().pointerMove(at);
        t.step();
    }
    void release() {
        t.input().pointerUp();
        t.step();
    }
};

}  // namespace

TEST(TouchAndAnimate, JumpsToWhereThePointerWentDownAndPlaysTouch) {
    Screen s;
    EXPECT_EQ(s.marker(), (host::Vec3{9, 9, 4}));
    s.press({640 + 256, 360 - 128});
    host::Vec3 at = s.marker();
    EXPECT_NEAR(at.x, 2, 1e-4f);
    EXPECT_NEAR(at.y, 1, 1e-4f);
    EXPECT_EQ(at.z, 0);
    auto* anim = s.t.component<host::AnimationPlayer>("Marker");
    EXPECT_EQ(anim->stateName(), "Touch");
    // Held and dragged: it stays where the press was.
    s.moveTo({0, 0});
    EXPECT_EQ(s.marker(), at);
    s.release();
    EXPECT_EQ(s.marker(), at);
}

// A page dragged with the pointer keeps moving while the pointer is held off where the press
// began: 3 x the drag in screen heights every frame, the way the pointer went.
TEST(Scrolling, MovesWithTheHeldDragAndStaysWithinItsLimits) {
    Screen s;
    s.press({640, 360});
    EXPECT_TRUE(s.t.component<flow::Scrolling>("Page")->isDragging);
    s.moveTo({640, 360});
    EXPECT_EQ(s.page(), (host::Vec3{2, 0, 1})) << "a press held still scrolls nothing";
    s.moveTo({640, 360 - 72});  // up a tenth of the screen: 0.3 a frame upward
    EXPECT_NEAR(s.page().y, 0.3f, 1e-4f);
    s.t.step(2);
    EXPECT_NEAR(s.page().y, 0.9f, 1e-4f);
    EXPECT_EQ(s.page().x, 2);
    EXPECT_EQ(s.page().z, 1);
    s.t.step(2);
    EXPECT_EQ(s.page().y, 1) << "held at maxY";
    s.moveTo({640, 360 + 360});  // half the screen down: 1.5 a frame downward
    EXPECT_NEAR(s.page().y, -0.5f, 1e-4f);
    s.t.step(30);
    EXPECT_EQ(s.page().y, -21) << "held at minY";
    s.release();
    EXPECT_FALSE(s.t.component<flow::Scrolling>("Page")->isDragging);
    s.moveTo({640, 0});
    EXPECT_EQ(s.page().y, -21) << "a pointer moving without a press scrolls nothing";
}

TEST(Scrolling, APageOutsideItsLimitsIsBroughtInAtTheFirstDrag) {
    Screen s(R"(, "minY": -2, "maxY": -1)");
    s.press({640, 360});
    EXPECT_EQ(s.page().y, 0) << "the press itself moves nothing";
    s.moveTo({640, 361});
    EXPECT_EQ(s.page().y, -1);
}
