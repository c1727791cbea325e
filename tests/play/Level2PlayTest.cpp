#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "flow/Finish.h"
#include "flow/Transition.h"
#include "host/data/SceneData.h"
#include "host/draw/AnimationPlayer.h"
#include "host/draw/Camera.h"
#include "host/platform/InputScript.h"
#include "host/ui/Image.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/RunProgram.h"
#include "support/ScenePlayTest.h"
#include "support/TestApp.h"

using testing_support::TestApp;

namespace {

// The scripted run of the pass (tests/fixtures/play/Level2.script), as the program plays it:
// --headless --dt 0.0166667 --seed 1 --scene Level2. It touches the flag a little before
// frame 2600; "Levels" comes 4.1 s (246 frames) later.
constexpr const char* kScript = POCKET_TEST_FIXTURES "/play/Level2.script";
constexpr float kFrame = 0.0166667f;
constexpr int kFrames = 2900;
// Eleven enemies stand in the pass, fifty coins each.
constexpr int kEnemies = 11;
// The gate's doorway in the cliff.
constexpr float kGateX = 76.25f;

class ScriptedPass : public testing::Test {
protected:
    ScriptedPass() : t(options()) {}
    static TestApp::Options options() {
        TestApp::Options o;
        o.services = true;
        o.frameTime = kFrame;
        o.seed = 1;
        return o;
    }

    TestApp t;
};

// What the scripted run went through, frame by frame.
struct PassRun {
    float lowestHealth = 6;
    float coinsAtStart = 0;
    int gateOpenedAt = -1, passedTheGateAt = -1, flagAt = -1, levelsAt = -1;
    int enemiesAtTheFlag = -1;
    float coinsAtTheFlag = 0;
    bool cacheTaken = false, chestTaken = false;
    std::vector<std::string> sceneEachFrame;
};

}  // namespace

// The script plays the pass from its start to its flag in one go: the player is never hurt,
// strikes the gong before going through the gate, takes the cache over the first drum and
// the chest in the hidden room, and every enemy of the pass is down (fifty coins each) when
// the flag is touched; the story level selection follows 4.1 s later.
TEST_F(ScriptedPass, TheScriptCrossesThePassUnhurtWithBothSecretsAndLeavesFromTheFlag) {
    host::InputScript script;
    std::string error;
    ASSERT_TRUE(script.load(kScript, error)) << error;
    ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
    script.apply(t.app(), 1);
    t.step();
    ASSERT_TRUE(t.loadScene("Level2")) << testing::PrintToString(t.errors());
    // Nothing here is about what is drawn, and frames cost far less without it.
    t.component<host::Camera>("Rig/Shake/Main Camera")->setEnabled(false);

    PassRun run;
    run.coinsAtStart = state::staticinfo::Coin;
    for (int frame = 2; frame <= kFrames && run.levelsAt < 0; ++frame) {
        script.apply(t.app(), static_cast<std::uint64_t>(frame));
        t.step();
        if (t.app().sceneName() == "Levels") {
            run.levelsAt = frame;
            break;
        }
        ASSERT_EQ(t.app().sceneName(), "Level2") << "frame " << frame;
        host::Object* player = t.app().find("Player_Obj");
        ASSERT_TRUE(player) << "frame " << frame;
        run.lowestHealth = std::min(run.lowestHealth, player->get<player::PlayerController>()->Health);
        const float x = player->transform().position().x;
        if (run.gateOpenedAt < 0 && !t.app().find("CliffGate")) run.gateOpenedAt = frame;
        if (run.passedTheGateAt < 0 && x > kGateX + 0.5f) run.passedTheGateAt = frame;
        if (!t.app().find("Cache")) run.cacheTaken = true;
        if (!t.app().find("RoomChest")) run.chestTaken = true;
        auto* finish = t.component<flow::Finish>("Finish");
        if (run.flagAt < 0 && finish && finish->TimerBool) {
            run.flagAt = frame;
            run.enemiesAtTheFlag = static_cast<int>(t.app().findAllWithTag("Enemy").size());
            run.coinsAtTheFlag = state::staticinfo::Coin;
        }
    }
    EXPECT_EQ(run.lowestHealth, 6) << "the run took a hit";
    ASSERT_GT(run.gateOpenedAt, 0) << "the gong was never struck";
    ASSERT_GT(run.passedTheGateAt, 0) << "the player never went through the gate";
    EXPECT_LT(run.gateOpenedAt, run.passedTheGateAt);
    EXPECT_TRUE(run.cacheTaken) << "the cache over the first drum";
    EXPECT_TRUE(run.chestTaken) << "the hidden room's chest";
    ASSERT_GT(run.flagAt, 0) << "the flag was never reached";
    EXPECT_EQ(run.enemiesAtTheFlag, 0);
    EXPECT_EQ(run.coinsAtTheFlag - run.coinsAtStart, 50.0f * kEnemies);
    ASSERT_GT(run.levelsAt, 0) << "the story level selection never came";
    EXPECT_NEAR((run.levelsAt - run.flagAt) * kFrame, 4.1f, 2 * kFrame);
}

// The program itself plays the same script to the same end, and exits cleanly. (On a small
// headless screen: the run is about play, not pictures, and drawing is most of its cost.)
TEST(ScriptedPassProgram, TheProgramPlaysTheScriptToTheStoryLevelSelection) {
    const std::string dir = testing_support::makeTempFolder();
    const std::string log = dir + "/run.log";
    testing_support::writeFile(dir + "/settings.json", R"({"draw": {"headlessWidth": 320, "headlessHeight": 180}})");
    auto r = testing_support::runProgram("--headless --dt 0.0166667 --seed 1 --scene Level2 --frames " +
                                         std::to_string(kFrames) + " --script " + kScript + " --data-dir " + dir +
                                         " --log " + log);
    const std::string text = testing_support::readFile(log);
    testing_support::removeFolder(dir);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const auto level = text.find("scene 'Level2' loaded"), levels = text.find("scene 'Levels' loaded");
    ASSERT_NE(level, std::string::npos) << text.substr(0, 2000);
    ASSERT_NE(levels, std::string::npos) << "the run never left from the flag";
    EXPECT_LT(level, levels);
    EXPECT_EQ(text.find("scene 'Level2' loaded", level + 1), std::string::npos) << "the player died on the way";
}

namespace {

class PassFromTheMenu : public testing_support::ScenePlayTest {
protected:
    // From the title through the menu's Story button and the story level selection.
    void enterThePass() {
        // The game's own build order: the pass comes right after the first story level.
        const auto& order = t.app().buildOrder();
        auto first = std::find(order.begin(), order.end(), "SampleScene");
        ASSERT_TRUE(first != order.end() && first + 1 != order.end() && *(first + 1) == "Level2");
        ASSERT_TRUE(t.loadScene("Title")) << testing::PrintToString(t.errors());
        t.step(3);
        press("TitleUi/Start");
        t.step(2);
        ASSERT_EQ(t.app().sceneName(), "Home");
        press("Menu/Panel/Story");
        t.step(2);
        ASSERT_EQ(t.app().sceneName(), "Levels");
        press("Levels/Level2");
        t.step();
        ASSERT_EQ(t.app().sceneName(), "Level2") << testing::PrintToString(t.errors());
    }
};

}  // namespace

// Coming from the story level selection, the pass opens with the wipe fading out (the scene
// before it in the build order is the first story level) and shows play within half a second.
TEST_F(PassFromTheMenu, TheWipeOpensThePassAfterTheFirstStoryLevel) {
    ASSERT_NO_FATAL_FAILURE(enterThePass());
    t.step();  // the pass's first frame
    auto* transition = t.component<flow::Transition>("Transition");
    ASSERT_TRUE(transition) << "the Transition object has no Transition";
    auto* wipe = t.component<host::AnimationPlayer>("Transition/Wipe");
    ASSERT_TRUE(wipe);
    EXPECT_EQ(transition->Anim2.get(), wipe);
    EXPECT_EQ(wipe->stateName(), "In");
    t.stepSeconds(0.6f);
    EXPECT_EQ(t.path("Transition/Wipe")->get<host::Image>()->color().a, 0) << "the wipe still covers the pass";
    EXPECT_TRUE(t.errors().empty()) << testing::PrintToString(t.errors());
}

// Standing up on the tunnel's floor between the trenches, in both lanterns' sight: their
// bolts cost four a hit, two end the player, and a second later the pass starts again.
TEST_F(PassFromTheMenu, StandingInTheLanternsLineEndsThePlayerAndThePassStartsAgain) {
    ASSERT_NO_FATAL_FAILURE(enterThePass());
    body().setPosition({110.5f, 1});
    body().setVelocity({0, 0});
    auto* pc = player().get<player::PlayerController>();
    ASSERT_TRUE(until(3, [&] { return pc->Health < 6; })) << "the lanterns never fired";
    EXPECT_EQ(pc->Health, 2) << "a cyan bolt costs four";
    ASSERT_TRUE(until(3, [&] { return pc->Health < 1; })) << "the second bolt never came";
    const auto loads = t.log().count("scene 'Level2' loaded");
    ASSERT_TRUE(until(1.5f, [&] { return t.log().count("scene 'Level2' loaded") > loads; }))
        << "the pass never started again";
    EXPECT_EQ(t.app().sceneName(), "Level2");
    EXPECT_NEAR(where().x, 4, 0.5f) << "back at the start";
}
