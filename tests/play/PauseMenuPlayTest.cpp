#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/input/InputRouter.h"
#include "host/ui/Text.h"
#include "host/ui/Ui.h"
#include "support/ScenePlayTest.h"
#include "support/UiTestSupport.h"

namespace {

// The testing room's pause menu played with the keys, the mouse and a controller.
class PausingTheTestingRoom : public testing_support::ScenePlayTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
        t.step(3);
        ASSERT_TRUE(t.loadScene("Testing")) << testing::PrintToString(t.errors());
        t.step(30);
    }

    bool shown(const char* path) { return t.path(path)->activeInHierarchy(); }
    bool paused() { return shown("Pause/PauseScreen"); }
    float scale() { return t.app().time().scale(); }
    std::string ammo() { return t.path("Hud/Ammo/Count")->get<host::Text>()->text(); }
    void click(const char* path) { testing_support::click(t, testing_support::centreOf(t, path)); }
    // A controller's button pressed and let go, a frame each.
    void pad(const char* button) {
        host::Controllers& c = testing_support::routerOf(t).controllers();
        c.buttonDown(0, button);
        t.step();
        c.buttonUp(0, button);
        t.step();
    }
};

}  // namespace

// Escape pauses and the next Escape resumes: with the menu in front only its Resume hears
// the key, not the HUD's pause button under it as well. Start on a controller does the same.
TEST_F(PausingTheTestingRoom, OneEscapeOpensTheMenuAndTheNextClosesIt) {
    ASSERT_FALSE(paused());
    EXPECT_EQ(t.path("Hud/Level")->get<host::Text>()->text(), "");
    for (int round = 0; round < 2; ++round) {
        tap("escape");
        EXPECT_TRUE(paused()) << "round " << round;
        EXPECT_EQ(scale(), 0);
        tap("escape");
        EXPECT_FALSE(paused()) << "round " << round;
        EXPECT_EQ(scale(), 1);
    }
    pad("start");
    EXPECT_TRUE(paused());
    pad("start");
    EXPECT_FALSE(paused());
    // And by touch or the mouse: the HUD's button, then Resume.
    click("Hud/PauseButton");
    EXPECT_TRUE(paused());
    click("Pause/PauseScreen/Resume");
    EXPECT_FALSE(paused());
    EXPECT_TRUE(t.errors().empty()) << testing::PrintToString(t.errors());
}

// Paused, the ronin does not run, and neither the keys nor a click on the HUD under the
// menu fire or throw;
// the arrows walk the menu past the restart button, which the room has none for.
TEST_F(PausingTheTestingRoom, ThePausedRoomStandsStillAndTheMenuTakesTheKeys) {
    tap("escape");
    ASSERT_TRUE(paused());
    const float x = where().x;
    const std::string shuriken = ammo();
    t.input().keyDown("d");
    t.step(30);
    tap("space");
    tap("e");
    click("Hud/Throw");
    click("Hud/Fire");
    t.step(10);
    EXPECT_EQ(where().x, x);
    EXPECT_EQ(ammo(), shuriken);
    EXPECT_EQ(t.log().count("Fired"), 0u);
    t.input().keyUp("d");

    host::Ui& ui = testing_support::uiOf(t);
    tap("down");
    ASSERT_TRUE(ui.focus());
    EXPECT_EQ(ui.focus()->object().path(), "Pause/PauseScreen/Resume");
    tap("down");
    EXPECT_EQ(ui.focus()->object().path(), "Pause/PauseScreen/Menu");
    click("Pause/PauseScreen/Restart");
    EXPECT_TRUE(paused());
    EXPECT_EQ(t.app().sceneName(), "Testing");

    // Resumed, the ronin runs again and the HUD throws.
    click("Pause/PauseScreen/Resume");
    ASSERT_FALSE(paused());
    t.input().keyDown("d");
    t.step(30);
    EXPECT_GT(where().x, x + 0.5f);
    click("Hud/Throw");
    EXPECT_NE(ammo(), shuriken);
}

// Each question sits in front of the pause panel; Escape answers no and play goes on at
// once; yes to the menu leaves for it at normal speed.
TEST_F(PausingTheTestingRoom, TheQuestionsAnswerNoOnEscapeAndYesLeaves) {
    tap("escape");
    click("Pause/PauseScreen/Menu");
    EXPECT_TRUE(shown("Pause/ConfirmMenu"));
    EXPECT_TRUE(paused());
    EXPECT_EQ(scale(), 0);
    tap("escape");
    EXPECT_FALSE(shown("Pause/ConfirmMenu"));
    EXPECT_FALSE(paused());
    EXPECT_EQ(scale(), 1);

    // A controller's B says no too; A picks No first, so a stray press never leaves.
    pad("start");
    click("Pause/PauseScreen/Shop");
    ASSERT_TRUE(shown("Pause/ConfirmShop"));
    pad("a");
    ASSERT_TRUE(testing_support::uiOf(t).focus());
    EXPECT_EQ(testing_support::uiOf(t).focus()->object().path(), "Pause/ConfirmShop/No");
    pad("b");
    EXPECT_FALSE(shown("Pause/ConfirmShop"));
    EXPECT_EQ(scale(), 1);

    tap("escape");
    click("Pause/PauseScreen/Menu");
    click("Pause/ConfirmMenu/Yes");
    ASSERT_EQ(t.app().sceneName(), "Home");
    double before = t.app().time().now();
    t.step();
    EXPECT_NEAR(t.app().time().now() - before, 1.0 / 60, 1e-6);
}

// Yes to the shop leaves for it, at normal speed.
TEST_F(PausingTheTestingRoom, YesToTheShopLeavesForIt) {
    tap("escape");
    click("Pause/PauseScreen/Shop");
    click("Pause/ConfirmShop/Yes");
    t.step(3);
    ASSERT_EQ(t.app().sceneName(), "Shop");
    EXPECT_EQ(scale(), 1);
    EXPECT_TRUE(t.errors().empty()) << testing::PrintToString(t.errors());
}
