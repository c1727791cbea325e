#include <gtest/gtest.h>

#include <string>

#include "flow/Finish.h"
#include "host/data/SceneData.h"
#include "host/draw/AnimationPlayer.h"
#include "host/physics/Body.h"
#include "support/GameScenes.h"

using flow::Finish;
using testing_support::TestApp;

namespace {

constexpr float kFrame = 0.02f;

// A finish flag (a trigger post) with its animation, and a walker far off that the test
// moves into the flag. The story level selection is a scene of its own to arrive in.
struct Flag {
    TestApp t;
    host::ObjectRef walker;

    explicit Flag(const std::string& walkerName, const std::string& walkerTag = "Player", bool solidFlag = false)
        : t(options()) {
        host::dataCatalog(t.app()).putScene("Levels", R"({"objects": [{"name": "Arrived"}]})");
        std::string flagShape = solidFlag ? R"({"type": "BoxShape", "Size": [1, 2]})"
                                          : R"({"type": "BoxShape", "Size": [1, 2], "Trigger": true})";
        bool ok = t.loadSceneText(R"({"objects": [
          {"name": "Flag", "components": [)" + flagShape + R"(,
            {"type": "AnimationPlayer", "Animation": "stage_cues"}, {"type": "Finish", "Anim": "Flag", "Timer": 9}]},
          {"name": ")" + walkerName + R"(", "tag": ")" + walkerTag + R"(", "position": [20, 0], "components": [
            {"type": "Body", "GravityScale": 0}, {"type": "BoxShape", "Size": [0.5, 0.5]}]}]})");
        if (!ok) ADD_FAILURE() << testing::PrintToString(t.errors());
        walker = t.path(walkerName);
        t.step();
    }
    static TestApp::Options options() {
        TestApp::Options o = testing_support::gameOptions(kFrame);
        o.extraAssetRoots = {POCKET_TEST_FIXTURES};
        return o;
    }
    // Puts the walker on the flag (from the side, for a solid flag) for a frame, then away.
    void touch(float x = 0) {
        walker->transform().setPosition({x, 0, 0});
        walker->get<host::Body>()->setVelocity({x < 0 ? 5.0f : 0.0f, 0});
        t.step(2);
        walker->transform().setPosition({20, 0, 0});
        t.step();
    }
    Finish& finish() { return *t.component<Finish>("Flag"); }
    host::AnimationPlayer& anim() { return *t.component<host::AnimationPlayer>("Flag"); }
};

}  // namespace

TEST(Finish, StartsIdleWhateverTheSceneHolds) {
    Flag f("Player_Obj");
    EXPECT_FALSE(f.finish().TimerBool);
    EXPECT_FLOAT_EQ(f.finish().Timer, 4.1f);
    f.t.stepSeconds(6);
    EXPECT_NE(f.t.app().sceneName(), "Levels");
}

TEST(Finish, OnlyThePlayerObjectCounts) {
    struct Case {
        const char* name;
        const char* tag;
        bool solid;
        bool counts;
    };
    for (Case c : {Case{"Player_Obj", "Player", false, true}, Case{"Player_Obj", "Untagged", false, true},
                   Case{"Player_Obj", "Player", true, true}, Case{"Kappa", "Player", false, false},
                   Case{"Shot", "Enemy", false, false}}) {
        SCOPED_TRACE(std::string(c.name) + " tagged " + c.tag + (c.solid ? " against a solid flag" : ""));
        Flag f(c.name, c.tag, c.solid);
        f.touch(c.solid ? -0.8f : 0);
        EXPECT_EQ(f.finish().TimerBool, c.counts);
        EXPECT_EQ(f.anim().stateName(), c.counts ? "Level" : "default");
    }
}

// The flag goes up at the first touch and the level selection follows 4.1 s later; a second
// touch replays the flag without pushing the departure back.
TEST(Finish, LeavesForTheLevelSelection4Point1SecondsAfterTheFirstTouch) {
    Flag f("Player_Obj");
    f.touch();
    const int touchFrames = 3;
    float left = f.finish().Timer;
    EXPECT_NEAR(left, 4.1f - touchFrames * kFrame, 1e-4f) << "counting from the frame of the touch";
    f.t.step(100);
    f.touch();
    EXPECT_NEAR(f.finish().Timer, left - (100 + touchFrames) * kFrame, 1e-3f);
    EXPECT_EQ(f.anim().stateName(), "Level");
    EXPECT_LT(f.anim().elapsed(), 0.1f) << "the flag plays again";
    int frames = 2 * touchFrames + 100;
    while (f.t.app().sceneName() != "Levels" && frames < 400) {
        f.t.step();
        ++frames;
    }
    EXPECT_EQ(f.t.app().sceneName(), "Levels");
    // 4.1 s is 205 frames; the timer must go below 0, and the scene changes at the end of
    // that frame.
    EXPECT_EQ(frames, 206);
}
