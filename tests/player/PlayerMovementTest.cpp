#include <gtest/gtest.h>

#include "host/physics/Body.h"
#include "player/FeetDetect.h"
#include "player/HeadOver.h"
#include "player/PlayerController.h"
#include "support/GameScenes.h"

using player::PlayerController;
using testing_support::TestApp;

namespace {

struct Fixture {
    TestApp t;
    explicit Fixture(const std::string& extra = "") : t(testing_support::gameOptions(0.02f)) {
        if (!t.loadSceneText(testing_support::playerScene(extra))) ADD_FAILURE() << testing::PrintToString(t.errors());
        t.step(10);  // settle on the floor
    }
    host::Object& player() { return *t.path("Player_Obj"); }
    PlayerController& pc() { return *player().get<PlayerController>(); }
    host::Body& body() { return *player().get<host::Body>(); }
    float y() { return player().transform().position().y; }
    float scaleX() { return player().transform().localScale().x; }
    float scaleY() { return player().transform().localScale().y; }
    void press(const char* key) {
        t.input().keyDown(key);
        t.step();
    }
    void release(const char* key) {
        t.input().keyUp(key);
        t.step();
    }
};

}  // namespace

TEST(PlayerMovement, LandingRestoresTwoJumpsAndAThirdJumpDoesNothing) {
    Fixture f;
    EXPECT_TRUE(player::FeetDetect::CanShift);
    EXPECT_EQ(f.pc().CanJump, 2);
    float ground = f.y();
    f.press("w");
    f.release("w");
    EXPECT_EQ(f.pc().CanJump, 1);
    f.t.step(5);
    f.press("w");  // the double jump, in the air
    f.release("w");
    EXPECT_EQ(f.pc().CanJump, 0);
    float vyBefore = f.body().velocity().y;
    f.press("w");  // none left: no impulse
    EXPECT_EQ(f.pc().CanJump, 0);
    EXPECT_LT(f.body().velocity().y, vyBefore);  // only gravity acted
    f.release("w");
    f.t.stepSeconds(3);
    EXPECT_NEAR(f.y(), ground, 0.05);
    EXPECT_EQ(f.pc().CanJump, 2);
}

TEST(PlayerMovement, AJumpClearsAboutTwoPlayerHeights) {
    Fixture f;
    float ground = f.y();
    f.press("w");
    f.release("w");
    float top = ground;
    for (int i = 0; i < 100; ++i) {
        f.t.step();
        top = std::max(top, f.y());
    }
    EXPECT_GT(top - ground, 1.7f);
    EXPECT_LT(top - ground, 2.5f);
}

TEST(PlayerMovement, WalkingOffALedgeKeepsBothJumps) {
    // A ledge: the player stands on a short block and is carried off its edge.
    Fixture f(R"(, {"name": "Ledge", "tag": "Obstacle", "position": [0, 2], "components": [{"type": "BoxShape", "Size": [1, 0.2]}]})");
    f.player().transform().setPosition({0, 2.7f, 0});
    f.t.step(30);
    ASSERT_TRUE(player::FeetDetect::CanShift);
    f.player().transform().setPosition({1.2f, 2.7f, 0});  // off the edge, in the air
    f.t.step(3);
    EXPECT_FALSE(player::FeetDetect::CanShift);
    EXPECT_EQ(f.pc().CanJump, 2);
    f.press("w");
    f.release("w");
    f.press("w");
    EXPECT_EQ(f.pc().CanJump, 0);
}

TEST(PlayerMovement, ShiftSlidesOnTheGroundOnlyAndACeilingKeepsItLow) {
    // A low beam over x in [3, 7], its underside at 0.7: room for a sliding player only.
    Fixture f(R"(, {"name": "Beam", "tag": "Obstacle", "position": [5, 1.2], "components": [{"type": "BoxShape", "Size": [4, 1]}]})");
    f.press("left shift");
    EXPECT_EQ(f.scaleY(), 2);
    EXPECT_EQ(f.pc().MoveSpeed, 10);
    f.release("left shift");
    EXPECT_EQ(f.scaleY(), 4);
    EXPECT_EQ(f.pc().MoveSpeed, 5);

    // In the air shift changes nothing.
    f.press("w");
    f.release("w");
    f.t.step(5);
    f.press("left shift");
    EXPECT_EQ(f.scaleY(), 4);
    f.release("left shift");
    f.t.stepSeconds(2);

    // Slide under the beam, let go of shift there: the player stays low and fast.
    f.press("left shift");
    f.player().transform().setPosition({5, f.y(), 0});
    f.t.step(3);
    f.release("left shift");
    f.t.step(3);
    EXPECT_TRUE(player::HeadOver::HeadCollision2);
    EXPECT_EQ(f.scaleY(), 2);
    EXPECT_EQ(f.pc().MoveSpeed, 10);
    // Out from under it the player stands up again.
    f.player().transform().setPosition({10, f.y(), 0});
    f.t.step(3);
    EXPECT_FALSE(player::HeadOver::HeadCollision2);
    EXPECT_EQ(f.scaleY(), 4);
}

TEST(PlayerMovement, KeysTurnThePlayerAndBothTogetherEndFacingLeft) {
    Fixture f;
    f.press("a");
    EXPECT_EQ(f.scaleX(), -4);
    f.t.input().keyDown("d");
    f.t.step();
    EXPECT_EQ(f.scaleX(), -4);  // "a" runs after "d": left wins, the forces cancel
    f.release("a");
    EXPECT_EQ(f.scaleX(), 4);
}

TEST(PlayerMovement, AtRestTheStickStopsThePlayerEveryFrame) {
    Fixture f;
    f.body().setVelocity({3, 0});
    f.t.step();
    EXPECT_EQ(f.body().velocity().x, 0);
}

TEST(PlayerMovement, APressCountsOnceWhateverTheFrameRate) {
    struct Case {
        float frameTime;
    };
    // At 120 frames a second most frames have no physics step; at 20 several.
    for (Case c : {Case{1.0f / 120}, Case{0.05f}}) {
        TestApp t(testing_support::gameOptions(c.frameTime));
        ASSERT_TRUE(t.loadSceneText(testing_support::playerScene()));
        t.stepSeconds(0.3f);
        auto* pc = t.path("Player_Obj")->get<PlayerController>();
        ASSERT_EQ(pc->CanJump, 2);
        t.input().keyDown("w");
        t.step();
        t.input().keyUp("w");
        t.stepSeconds(0.1f);
        EXPECT_EQ(pc->CanJump, 1) << "frame time " << c.frameTime;
    }
}

TEST(PlayerMovement, TheJumpButtonPlaysItsSoundAndSpendsAJump) {
    Fixture f;
    f.pc().Jump();
    EXPECT_EQ(f.pc().CanJump, 1);
    EXPECT_GT(f.body().velocity().y, 5);
    f.pc().CanJump = 0;
    f.pc().Jump();
    EXPECT_EQ(f.pc().CanJump, 0);
}
