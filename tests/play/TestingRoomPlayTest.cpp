#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "host/audio/SoundSource.h"
#include "host/draw/Camera.h"
#include "host/physics/Body.h"
#include "host/ui/Button.h"
#include "host/ui/Text.h"
#include "player/FeetDetect.h"
#include "player/HeadOver.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/ScenePlayTest.h"
#include "support/TestApp.h"
#include "weapons/WeaponController.h"

using testing_support::TestApp;

namespace {

// The game as a player meets it: from the title, through the menu, into the testing room.
class PlayingTheTestingRoom : public testing_support::ScenePlayTest {
protected:
    player::PlayerController& pc() { return *player().get<player::PlayerController>(); }
    std::string text(const char* path) { return t.path(path)->get<host::Text>()->text(); }
};

}  // namespace

TEST_F(PlayingTheTestingRoom, FromTheTitleToTheTargets) {
    ASSERT_NO_FATAL_FAILURE(enterFromTheMenu("Testing"));
    t.step(30);

    // Standing at the start on the floor, with the HUD showing the profile.
    EXPECT_NEAR(where().x, 2, 0.1);
    EXPECT_NEAR(where().y, 0.5, 0.05);
    EXPECT_TRUE(player::FeetDetect::CanShift);
    EXPECT_EQ(text("Hud/Ammo/Count"), "10");
    EXPECT_EQ(text("Hud/Coins/Count"), "100");
    EXPECT_EQ(text("Hud/Weapon/Name"), "Shuriken");

    // Run right at the stick's speed (the keys work the stick; their own push adds a little).
    t.input().keyDown("d");
    float x0 = where().x;
    t.stepSeconds(0.5f);
    float speed = (where().x - x0) / 0.5f;
    EXPECT_GE(speed, 4.5f);
    EXPECT_LE(speed, 7.0f);
    EXPECT_GT(player().transform().localScale().x, 0);

    // Up onto the stage (1 unit high) and off its far edge: two jumps are left in the air.
    tap("w");
    ASSERT_TRUE(until(2, [&] { return where().x > 7 && player::FeetDetect::CanShift; }));
    EXPECT_NEAR(where().y, 1.5, 0.05);
    ASSERT_TRUE(until(2, [&] { return where().x > 10.6f && !player::FeetDetect::CanShift; }));
    EXPECT_EQ(pc().CanJump, 2);
    ASSERT_TRUE(until(2, [&] { return player::FeetDetect::CanShift; }));

    // A double jump: the second from the air.
    tap("w");
    EXPECT_EQ(pc().CanJump, 1);
    t.step(10);
    tap("w");
    EXPECT_EQ(pc().CanJump, 0);
    ASSERT_TRUE(until(3, [&] { return player::FeetDetect::CanShift; }));
    t.step(3);  // the next physics step refills the jumps
    EXPECT_EQ(pc().CanJump, 2);

    // Slide through the low tunnel; let go of shift inside and stay low until out.
    // (The tunnel runs from x 18.5 to 22.5 under a beam 0.75 above the floor.)
    ASSERT_TRUE(until(4, [&] { return where().x > 16.5f; }));
    t.input().keyDown("left shift");
    ASSERT_TRUE(until(2, [&] { return where().x > 19.5f; })) << "stuck at x " << where().x;
    EXPECT_EQ(player().transform().localScale().y, 2);
    t.input().keyUp("left shift");
    t.step(3);
    EXPECT_TRUE(player::HeadOver::HeadCollision2);
    EXPECT_EQ(player().transform().localScale().y, 2);
    ASSERT_TRUE(until(2, [&] { return where().x > 23.5f; })) << "stuck at x " << where().x;
    t.step(3);
    EXPECT_EQ(player().transform().localScale().y, 4);
    t.input().keyUp("d");
    t.step(10);

    // Switch weapons: the empty hand, then (past the last owned one) back to the shuriken.
    press("Hud/Switch");
    t.step();
    EXPECT_EQ(text("Hud/Weapon/Name"), "Empty Hand");
    press("Hud/Switch");
    press("Hud/Switch");
    t.step();
    EXPECT_EQ(text("Hud/Weapon/Name"), "Shuriken");

    // Fire at the nearest practice target: a shuriken flies and knocks it back.
    t.stepSeconds(0.5f);
    host::Object* target = pc().NearestOBj.get();
    press("Hud/Fire");
    EXPECT_EQ(t.log().count("Fired"), 1u);
    t.step();
    EXPECT_EQ(text("Hud/Ammo/Count"), "9");
    ASSERT_NE(t.app().find("Shuriken"), nullptr);
    target = pc().NearestOBj.get();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->tag(), "Enemy");
    float tx = target->transform().position().x;
    t.stepSeconds(0.8f);
    EXPECT_EQ(t.app().find("Shuriken"), nullptr);  // ended on the target
    EXPECT_GT(std::fabs(target->transform().position().x - tx), 0.02f);
    EXPECT_EQ(state::staticinfo::Ammo, 9);
}

// The HUD and the camera rig are templates that know nothing of a level; the room's
// instances wire them to its own player and weapons, and each button must still reach them.
TEST_F(PlayingTheTestingRoom, TheHudAndTheCameraWorkOnTheRoomsOwnObjects) {
    ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
    t.step(3);
    ASSERT_TRUE(t.loadScene("Testing")) << testing::PrintToString(t.errors());
    t.step(30);
    ASSERT_TRUE(player::FeetDetect::CanShift);

    struct Press {
        const char* button;
        std::function<std::string()> seen;  // what the press must change
    };
    const Press presses[] = {
        {"Hud/Jump", [&] { return std::to_string(pc().CanJump); }},
        {"Hud/Throw", [&] { return std::to_string(state::staticinfo::Ammo); }},
        {"Hud/Fire", [&] { return std::to_string(t.log().count("Fired")); }},
        {"Hud/Switch", [&] { t.step(); return text("Hud/Weapon/Name"); }},
    };
    for (const auto& p : presses) {
        std::string before = p.seen();
        press(p.button);
        EXPECT_NE(p.seen(), before) << p.button << " did nothing";
    }

    // The rig trails the player along the room.
    t.input().keyDown("d");
    t.stepSeconds(1.5f);
    t.input().keyUp("d");
    t.stepSeconds(1);
    host::Object* rig = t.path("Rig");
    ASSERT_NE(rig, nullptr);
    EXPECT_GT(where().x, 5);
    EXPECT_NEAR(rig->transform().position().x, where().x, 0.5);
    EXPECT_EQ(t.component<host::Camera>("Rig/Shake/Main Camera"), pc().cam.get());
}

// The testing room is a story-style room (nothing in it is tagged "Endless"): its player
// shows the room's end screen, and a death restarts the room a second later.
TEST_F(PlayingTheTestingRoom, ADeathRestartsTheRoomASecondLater) {
    ASSERT_TRUE(t.loadScene("Testing")) << testing::PrintToString(t.errors());
    t.step(30);
    EXPECT_EQ(pc().EndScreen.get(), t.path("EndScreen"));
    EXPECT_EQ(pc().Highscore.get(), t.component<host::Text>("EndScreen/Panel/Score"));
    host::ObjectRef before = &player();
    pc().Health = 0;
    t.stepSeconds(0.9f);
    EXPECT_TRUE(before.get());
    EXPECT_TRUE(player().child("Sounds")->child("Death")->get<host::SoundSource>()->isPlaying());
    t.stepSeconds(0.2f);
    EXPECT_FALSE(before.get());
    EXPECT_EQ(t.app().sceneName(), "Testing");
    EXPECT_EQ(pc().Health, 6);
    EXPECT_FALSE(t.path("EndScreen")->activeSelf());
}
