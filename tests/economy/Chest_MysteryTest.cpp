/*
 * Taps a mystery chest through Touch and checks what each tap does to the sounds, the animation
 * states, the reward text and the coin total. ChestScreen loads the chest with the objects it
 * refers to by name and runs one step before the first tap. The reward comes from the app's random
 * queue, so the test pushes a number there before the tap that opens the chest.
 */
#include <gtest/gtest.h>

#include <string>

#include "economy/Chest_Mystery.h"
#include "host/audio/SoundSource.h"
#include "host/draw/AnimationPlayer.h"
#include "host/ui/WorldText.h"
#include "state/staticinfo.h"
#include "support/TestApp.h"

using economy::Chest_Mystery;
using state::staticinfo;
using testing_support::TestApp;

namespace {

struct ChestScreen {
    TestApp t{options()};

    ChestScreen() {
        bool ok = t.loadSceneText(R"({"objects": [
          {"name": "Chest", "components": [{"type": "AnimationPlayer", "Animation": "stage_cues"},
            {"type": "Chest_Mystery", "Chest_M": "Chest", "Chest_T": "Shaker", "Coin": "Reward", "ChestS": "Open", "TapS": "Tap"}]},
          {"name": "Shaker", "components": [{"type": "AnimationPlayer", "Animation": "stage_cues"}]},
          {"name": "Reward", "components": [{"type": "WorldText", "Text": "?"}]},
          {"name": "Open", "components": [{"type": "SoundSource", "Clip": "sounds/chest"}]},
          {"name": "Tap", "components": [{"type": "SoundSource", "Clip": "sounds/tap"}]}]})");
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
        t.step();
    }
    static TestApp::Options options() {
        TestApp::Options o;
        o.services = true;
        o.extraAssetRoots = {POCKET_TEST_FIXTURES};
        return o;
    }
    Chest_Mystery& chest() { return *t.component<Chest_Mystery>("Chest"); }
    bool sounding(const char* s) { return t.component<host::SoundSource>(s)->isPlaying(); }
    std::string state(const char* a) { return t.component<host::AnimationPlayer>(a)->stateName(); }
    std::string reward() { return t.component<host::WorldText>("Reward")->text(); }
    // Silences both sources, so that a sound found playing afterwards can only come from a tap
    // made after this call.
    void stopSounds() {
        t.component<host::SoundSource>("Open")->stop();
        t.component<host::SoundSource>("Tap")->stop();
    }
};

}  // namespace

// Four taps shake the chest, the fifth opens it for the drawn hundreds of coins, and taps
// after that do nothing at all.
TEST(Chest_Mystery, TheFifthTapOpensTheChest) {
    struct Case {
        int draw;
        const char* text;
    };
    for (Case c : {Case{3, "+300Coins"}, Case{0, "+0Coins"}, Case{9, "+900Coins"}}) {
        SCOPED_TRACE(c.text);
        ChestScreen s;
        staticinfo::Coin = 40;
        for (int tap = 1; tap <= 4; ++tap) {
            s.chest().Touch();
            EXPECT_TRUE(s.sounding("Tap"));
            EXPECT_FALSE(s.sounding("Open"));
            EXPECT_EQ(s.state("Shaker"), "Chest_Tease");
            // Tease holds the taps still to be shaken off: 3, 2, 1, 0 over this loop, and the tap
            // made at 0 opens the chest.
            EXPECT_EQ(s.chest().Tease, 4 - tap);
            EXPECT_EQ(staticinfo::Coin, 40);
            s.stopSounds();
        }
        EXPECT_EQ(s.reward(), "?");
        // The draw counts hundreds: 3 pays 300 and takes the coins from 40 to 340, while 0 still
        // opens the chest but pays nothing.
        s.t.random().pushInt(c.draw);
        s.chest().Touch();
        EXPECT_EQ(s.reward(), c.text);
        EXPECT_TRUE(s.sounding("Open"));
        EXPECT_FALSE(s.sounding("Tap"));
        EXPECT_EQ(s.state("Chest"), "Chest");
        EXPECT_EQ(Chest_Mystery::Gain, c.draw * 100);
        EXPECT_EQ(staticinfo::Coin, 40 + c.draw * 100);
        EXPECT_FALSE(s.chest().Can);

        s.stopSounds();
        // A spare draw for the taps below: one that opened the chest again would use it up and add
        // 500 coins, so both the total and the queue would show it.
        s.t.random().pushInt(5);
        for (int tap = 0; tap < 3; ++tap) s.chest().Touch();
        EXPECT_EQ(staticinfo::Coin, 40 + c.draw * 100);
        EXPECT_FALSE(s.sounding("Open"));
        EXPECT_FALSE(s.sounding("Tap"));
        EXPECT_EQ(s.t.random().queuedInts(), 1u) << "no draw after the opening";
    }
}
