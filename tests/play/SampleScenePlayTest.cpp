#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "host/draw/AnimationPlayer.h"
#include "host/draw/Camera.h"
#include "host/physics/Body.h"
#include "host/platform/InputScript.h"
#include "player/FeetDetect.h"
#include "player/PlayerController.h"
#include "state/staticinfo.h"
#include "support/RunProgram.h"
#include "support/ScenePlayTest.h"
#include "support/StoreTestSupport.h"
#include "support/TestApp.h"

namespace {

// The scripted run through the first story level (tests/fixtures/play/SampleScene.script),
// written for the program started with --scene SampleScene: the scene's first frame is the
// script's frame 2.
const std::string kScript = std::string(POCKET_TEST_FIXTURES) + "/play/SampleScene.script";
// The level's five enemies; each pays 50 when shot down.
constexpr int kEnemies = 5;

class PlayingTheVillage : public testing_support::ScenePlayTest {
protected:
    // From the title through the menu and the story level selection into the first level.
    void enterTheVillage() {
        ASSERT_NO_FATAL_FAILURE(enterFromTheMenu("Story", "Levels"));
        press("Levels/Panel/Level1");
        ASSERT_TRUE(until(1, [&] { return t.app().sceneName() == "SampleScene"; })) << t.app().sceneName();
        // The frame the scene came in counts as the script's frame 1.
        sceneFrame_ = t.app().frameCount();
        // Nothing here is about the picture, and frames cost far less without it.
        t.component<host::Camera>("Rig/Shake/Main Camera")->setEnabled(false);
    }
    // Runs one frame with the script's events for it.
    void playFrame() {
        script_.apply(t.app(), t.app().frameCount() + 2 - sceneFrame_);
        t.step();
    }
    player::PlayerController& pc() { return *player().get<player::PlayerController>(); }
    float feet() { return where().y - 0.5f; }
    bool standingOn(float top, float from, float to) {
        return player::FeetDetect::CanShift && std::abs(feet() - top) < 0.05f && where().x > from && where().x < to;
    }
    bool sliding() { return player().transform().localScale().y < 3; }

    host::InputScript script_;
    std::uint64_t sceneFrame_ = 0;
};

}  // namespace

// The scripted player takes the route as the level teaches it, each step in its order: the
// jump, the double jump twice, the slide all through the tunnel, the first kappa shot down out
// on its field, the walkway's pouches and the cache above it, the gunner from out of his sight,
// the yard's three, and the flag, which leaves for the level selection 4.1 s after the touch;
// all without a single hit.
TEST_F(PlayingTheVillage, TheScriptedPlayerRunsFromTheStartToTheFlagUnhurt) {
    std::string error;
    ASSERT_TRUE(script_.load(kScript, error)) << error;
    ASSERT_NO_FATAL_FAILURE(enterTheVillage());
    const float coins = state::staticinfo::Coin;
    float ammo = state::staticinfo::Ammo;
    bool cacheTaken = false, slidTheWholeTunnel = true, hurt = false;
    auto gone = [&](const char* name) { return t.app().find(name) == nullptr; };

    struct Checkpoint {
        const char* what;
        std::function<bool()> reached;
    };
    const std::vector<Checkpoint> route = {
        {"up on the low terrace", [&] { return standingOn(1, 8, 13); }},
        {"up on the high terrace", [&] { return standingOn(3, 19, 23); }},
        {"over the paddy on the far bank", [&] { return standingOn(1.5f, 28, 31); }},
        {"out of the tunnel's far end", [&] { return where().x > 40.5f; }},
        {"the first kappa shot down", [&] { return gone("FirstKappa") && state::staticinfo::Coin == coins + 50; }},
        {"up on the walkway", [&] { return standingOn(2.5f, 64, 70); }},
        {"the gunner shot down from the walkway", [&] { return gone("FirstGunner") && where().x < 70; }},
        {"the cache taken on its ledge", [&] { return cacheTaken && standingOn(5.5f, 70.5f, 72.5f); }},
        {"the yard's kappa shot down", [&] { return gone("YardKappa"); }},
        {"the tanuki and the far gunner shot down", [&] { return gone("YardTanuki") && gone("YardGunner"); }},
        {"at the flag", [&] { return t.app().find("Finish")->get<host::AnimationPlayer>()->stateName() == "Level"; }},
    };
    std::size_t next = 0;
    int frames = 0;
    for (; frames < 60 * 50 && next < route.size(); ++frames) {
        playFrame();
        if (t.app().sceneName() != "SampleScene") break;
        if (state::staticinfo::Ammo >= ammo + 100) cacheTaken = true;
        ammo = state::staticinfo::Ammo;
        if (where().x > 35.5f && where().x < 39.5f && !sliding()) slidTheWholeTunnel = false;
        if (pc().Health < 6) hurt = true;
        while (next < route.size() && route[next].reached()) ++next;
    }
    ASSERT_EQ(next, route.size()) << "never got past: " << route[next].what << " (at " << where().x << ", "
                                  << where().y << ", frame " << frames << ")";
    EXPECT_TRUE(slidTheWholeTunnel);
    EXPECT_FALSE(hurt) << "a hit on the way";
    EXPECT_EQ(state::staticinfo::Coin, coins + kEnemies * 50) << "an enemy left standing";
    EXPECT_TRUE(t.app().findAllWithTag("Enemy").empty());

    // The flag's departure: the level selection follows the touch after the flag's 4.1 s.
    int after = 0;
    for (; after < 60 * 5 && t.app().sceneName() == "SampleScene"; ++after) playFrame();
    EXPECT_EQ(t.app().sceneName(), "Levels");
    EXPECT_NEAR(after / 60.0f, 4.1f, 0.1f);
}

// A story level: the player falling in it brings the level back from its start a second
// later, with full health, and no end of a run to record.
TEST_F(PlayingTheVillage, ADeathReloadsTheLevelFromItsStart) {
    ASSERT_NO_FATAL_FAILURE(enterTheVillage());
    t.step(10);
    body().setPosition({48, 0.5f});
    t.step(2);
    pc().Health = 0;
    ASSERT_TRUE(until(1.5f, [&] { return where().x < 10; })) << "still at " << where().x;
    EXPECT_EQ(t.app().sceneName(), "SampleScene");
    EXPECT_NEAR(where().x, 3, 0.1f);
    t.step(2);
    EXPECT_EQ(pc().Health, 6);
    EXPECT_TRUE(t.app().find("FirstKappa")) << "the enemies come back with the level";
}

// The same script through the whole program, the way the level is checked by hand: it ends
// on the level selection, and the five kills are in the profile on disk.
TEST(SampleSceneRun, TheScriptedRunEndsOnTheLevelSelectionWithEveryKillPaid) {
    std::string dir = testing_support::makeTempFolder();
    // The run is not about the picture: a screen of one pixel per art pixel draws a frame in a
    // fraction of the time the default one takes, and plays the same.
    testing_support::writeFile(dir + "/settings.json", R"({"draw": {"headlessWidth": 320, "headlessHeight": 180}})");
    auto r = testing_support::runProgram("--headless --dt 0.0166667 --scene SampleScene --frames 2400 --script " +
                                         kScript + " --seed 1 --data-dir " + dir);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const std::string log = testing_support::readFile(dir + "/pocket-ronin.log");
    const auto last = log.rfind("scene '");
    ASSERT_NE(last, std::string::npos) << log;
    EXPECT_EQ(log.substr(last, log.find('\n', last) - last), "scene 'Levels' loaded") << "the last scene loaded";
    EXPECT_NE(log.find("scene 'SampleScene' loaded"), std::string::npos);
    EXPECT_EQ(log.find("scene 'SampleScene' loaded", log.find("scene 'SampleScene' loaded") + 1), std::string::npos)
        << "the level was reloaded: the player fell";

    std::string error;
    auto rows = testing_support::readProfileFile(dir + "/profile.db", &error);
    ASSERT_TRUE(rows) << error;
    auto coin = rows->find("Coin");
    ASSERT_NE(coin, rows->end());
    // A new profile starts with 100.
    EXPECT_EQ(std::get<float>(coin->second), 100 + kEnemies * 50);
    testing_support::removeFolder(dir);
}
