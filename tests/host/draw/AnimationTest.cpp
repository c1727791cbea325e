/*
 * Tests animation from the sampling of single tracks up to players running in a loaded scene. The
 * plain tests call AnimationTrack and AnimationState directly. The fixture tests load a scene from
 * JSON text, move it on with step() at a tenth of a second per frame, and read the outcome from
 * the sprite, the transform, the player and the error list. Each fixture test has its own app, so
 * player state and errors do not carry over, while the art folder is shared by the whole program.
 * The last test loads faulty animation data and looks for the message that each mistake produces.
 */
#include <gtest/gtest.h>

#include "host/draw/AnimationPlayer.h"
#include "host/draw/SpriteRenderer.h"
#include "support/DrawTestKit.h"

using host::AnimationPlayer;
using host::Color;
using host::SpriteRenderer;
using host::Vec3;
using testing_support::ArtFolder;
using testing_support::drawingApp;
using testing_support::TestApp;

namespace {

const char* kSheet = R"(palette
. none
a #ff0000
b #00ff00
c #0000ff

frame one
a

frame two
b

frame three
c
)";

// The static is built on the first call and then lives until the program ends, so the pointer that
// appOptions() hands out stays valid for every app made here.
ArtFolder& art() {
    static ArtFolder folder({std::pair<std::string, std::string>("anim", kSheet)});
    return folder;
}

// Frames of a tenth of a second, so times below are whole frames.
TestApp::Options appOptions() {
    TestApp::Options o = drawingApp(&art(), 16, 16);
    o.frameTime = 0.1f;
    return o;
}

// Both arguments are pasted in as raw JSON. A name therefore has to bring its own quotes, as in
// "\"nowhere\"", and extra has to start with a comma because it follows the Animation value inside
// the same component. Sword is a child of Hero because the Hit state addresses it by that name.
std::string sceneWith(const std::string& animation, const std::string& extra = "") {
    return R"({"objects": [{"name": "Hero", "components": [
        {"type": "SpriteRenderer", "Picture": "anim/one"},
        {"type": "AnimationPlayer", "Animation": )" +
           animation + extra + R"(}],
      "children": [{"name": "Sword", "components": [{"type": "SpriteRenderer"}]}]}]})";
}

// One round of Idle lasts 0.2 + 0.2 + 0.4 = 0.8 s, since the third frame overrides the state's
// frameTime. Hit runs for 0.5 s although its last key is at 0.4 s, so the final values are held
// for the rest. Lost aims at a Shield that the scene does not have, which the error test relies
// on.
const char* kHeroStates = R"({
  "default": "Idle",
  "states": {
    "Idle": {"loop": true, "frameTime": 0.2, "frames": ["anim/one", "anim/two", {"picture": "anim/three", "time": 0.4}]},
    "Hit": {
      "length": 0.5,
      "tracks": [
        {"property": "color", "keys": [[0, [1, 0, 0, 1]], [0.4, [1, 1, 1, 1]]]},
        {"property": "position", "keys": [[0, [0, 0]], [0.2, [1, 2]]]},
        {"target": "Sword", "property": "active", "keys": [[0, false], [0.3, true]]},
        {"property": "rotation", "interpolation": "step", "keys": [[0, 0], [0.25, 90]]}
      ]
    },
    "Lost": {"tracks": [{"target": "Shield", "property": "scale", "keys": [[0, [2, 2]]]}]}
  }
})";

// Loads the Hero scene with kHeroStates and looks up its two components. The constructor uses
// EXPECT because googletest's ASSERT macros return from the function and cannot be used in a
// constructor; after a failed load the lookups still run.
class Animation : public testing::Test {
protected:
    Animation() : t_(appOptions()) {
        EXPECT_TRUE(art().errors().empty());
        EXPECT_TRUE(t_.loadSceneText(sceneWith(kHeroStates))) << testing::PrintToString(t_.errors());
        player_ = t_.component<AnimationPlayer>("Hero");
        sprite_ = t_.component<SpriteRenderer>("Hero");
    }
    std::string picture() const { return sprite_->picture().name(); }

    TestApp t_;
    AnimationPlayer* player_ = nullptr;
    SpriteRenderer* sprite_ = nullptr;
};

TEST(AnimationTrack, SamplesBetweenAndBeyondItsKeys) {
    host::AnimationTrack track;
    track.components = 2;
    // Sets the first two values only, which matches components = 2 above.
    auto key = [](float t, float x, float y) {
        host::AnimationKey k;
        k.time = t;
        k.value[0] = x;
        k.value[1] = y;
        return k;
    };
    // Halfway between keys both values are blended: time 2.5 lies midway from 1.5 to 3.5, so y is
    // 2. Times before the first key or after the last give that key's values. With step set the
    // earlier key holds until the next one is reached, so 3.4 still gives (2, 0) while 1.5 already
    // gives its own key.
    track.keys = {key(0.5f, 0, 0), key(1.5f, 2, 0), key(3.5f, 2, 4)};
    struct Case {
        float time;
        bool step;
        float x, y;
    } cases[] = {
        {0, false, 0, 0},   {0.5f, false, 0, 0}, {1, false, 1, 0},    {1.5f, false, 2, 0}, {2.5f, false, 2, 2},
        {3.5f, false, 2, 4}, {9, false, 2, 4},   {1, true, 0, 0},     {1.5f, true, 2, 0},  {3.4f, true, 2, 0},
    };
    for (const Case& c : cases) {
        track.step = c.step;
        host::AnimationKey k = track.sample(c.time);
        EXPECT_FLOAT_EQ(k.value[0], c.x) << "t " << c.time << (c.step ? " step" : " linear");
        EXPECT_FLOAT_EQ(k.value[1], c.y) << "t " << c.time << (c.step ? " step" : " linear");
    }
}

// With a length of 0.8, a loop turns 0.9 into 0.1 and 1.6, two full rounds, into 0. A hold clamps
// instead: 0.9 stays at 0.8 and -1 becomes 0.
TEST(AnimationState, LoopsWrapAndHoldsStopAtTheEnd) {
    host::AnimationState s;
    s.length = 0.8f;
    struct Case {
        bool loop;
        float elapsed, expected;
    } cases[] = {{true, 0.3f, 0.3f}, {true, 0.9f, 0.1f}, {true, 1.6f, 0.0f}, {false, 0.3f, 0.3f},
                 {false, 0.9f, 0.8f}, {false, -1, 0}};
    for (const Case& c : cases) {
        s.loop = c.loop;
        EXPECT_NEAR(s.timeAt(c.elapsed), c.expected, 1e-5) << c.elapsed << (c.loop ? " loop" : " hold");
    }
    // loop is still false from the last case, so this is a hold of no length, where any time
    // clamps to 0.
    s.length = 0;
    EXPECT_EQ(s.timeAt(5), 0);
}

TEST_F(Animation, TheDefaultStatePlaysItsPicturesFromTheFirstFrame) {
    std::vector<std::string> seen;
    // The first step shows time 0, so pass i shows i * 0.1 s. Eight passes make one round and the
    // last two show the start of the next.
    for (int i = 0; i < 10; ++i) {
        t_.step();
        seen.push_back(picture());
    }
    EXPECT_EQ(player_->stateName(), "Idle");
    // 0.2 s each for one and two, 0.4 s for three, then round again.
    EXPECT_EQ(seen, (std::vector<std::string>{"anim/one", "anim/one", "anim/two", "anim/two", "anim/three",
                                              "anim/three", "anim/three", "anim/three", "anim/one", "anim/one"}));
}

TEST_F(Animation, PlayStartsAStateOverAndAHoldLetsGoAtItsEnd) {
    t_.step(3);
    ASSERT_TRUE(player_->play("Hit"));
    // The first step after play() samples time 0 and does not add a frame first, so every track
    // shows its first key.
    t_.step();
    host::Object& hero = *t_.path("Hero");
    host::Object& sword = *t_.path("Hero/Sword");
    EXPECT_EQ(sprite_->color(), (Color{1, 0, 0, 1}));
    EXPECT_FALSE(sword.activeSelf());
    t_.step();  // 0.1 s in
    // Position is halfway to its key at 0.2 s, giving (0.5, 1). Green has gone 0.1 / 0.4 of the
    // way from 0 to 1, and the stepped rotation stays at 0 until 0.25 s.
    EXPECT_NEAR(hero.transform().localPosition().x, 0.5f, 1e-5);
    EXPECT_NEAR(hero.transform().localPosition().y, 1.0f, 1e-5);
    EXPECT_NEAR(sprite_->color().g, 0.25f, 1e-5);
    EXPECT_EQ(hero.transform().localRotation(), 0);
    t_.step(2);  // 0.3 s
    // This time falls on the Sword's key at 0.3 s, and a key counts as soon as it is reached.
    EXPECT_TRUE(sword.activeSelf());
    EXPECT_EQ(hero.transform().localRotation(), 90);
    EXPECT_TRUE(player_->isPlaying());
    t_.step(2);  // 0.5 s: the end of the hold
    EXPECT_FALSE(player_->isPlaying());
    EXPECT_EQ(sprite_->color(), (Color{1, 1, 1, 1}));
    // Once held, the state no longer writes: game code's colour stays.
    sprite_->setColor({0, 0, 1, 1});
    t_.step();
    EXPECT_EQ(sprite_->color(), (Color{0, 0, 1, 1}));
    // Playing it again, even mid-way, starts over.
    ASSERT_TRUE(player_->play("Hit"));
    // Three steps reach 0.2 s, where the colour is already half blended towards white. Pure red
    // after the next play() therefore shows a real restart.
    t_.step(3);
    ASSERT_TRUE(player_->play("Hit"));
    t_.step();
    EXPECT_EQ(sprite_->color(), (Color{1, 0, 0, 1}));
    EXPECT_FLOAT_EQ(player_->elapsed(), 0);
}

TEST_F(Animation, SwitchingOffFreezesAndSwitchingOnPlaysTheDefaultAgain) {
    t_.step(3);  // 0.2 s into Idle: "two"
    ASSERT_EQ(picture(), "anim/two");
    player_->setEnabled(false);
    // Steps taken while the player is disabled add nothing to elapsed(), and the sprite keeps its
    // last picture.
    t_.step(5);
    EXPECT_EQ(picture(), "anim/two");
    EXPECT_NEAR(player_->elapsed(), 0.2f, 1e-5);
    player_->setEnabled(true);
    t_.step();
    EXPECT_EQ(picture(), "anim/one");
    // Hiding the object and showing it again does the same.
    t_.step(2);
    // The two steps before this reached 0.2 s and "two", so seeing "one" afterwards means a
    // restart and not a resume.
    t_.path("Hero")->setActive(false);
    t_.step();
    t_.path("Hero")->setActive(true);
    t_.step();
    EXPECT_EQ(picture(), "anim/one");
    EXPECT_FLOAT_EQ(player_->elapsed(), 0);
}

TEST_F(Animation, PausedGameTimeStopsPlayersUnlessTheyRunOnRealTime) {
    t_.step();
    t_.app().time().setScale(0);
    t_.step(4);
    EXPECT_EQ(picture(), "anim/one");
    // The scale is still 0 here. Two steps on unscaled time add the 0.2 s that Idle needs to reach
    // "two".
    player_->setUnscaledTime(true);
    t_.step(2);
    EXPECT_EQ(picture(), "anim/two");
}

TEST_F(Animation, UnknownStatesAndMissingTargetsAreReportedOnce) {
    EXPECT_FALSE(player_->play("Dance"));
    ASSERT_EQ(t_.errors().size(), 1u);
    EXPECT_NE(t_.errors()[0].find("'Dance'"), std::string::npos);
    EXPECT_NE(t_.errors()[0].find("Hero"), std::string::npos);
    EXPECT_EQ(player_->stateName(), "Idle");  // what played goes on
    // play() succeeds although the track's target is missing. Three frames then add one error, not
    // three.
    ASSERT_TRUE(player_->play("Lost"));
    t_.step(3);
    ASSERT_EQ(t_.errors().size(), 2u);
    EXPECT_NE(t_.errors()[1].find("no object 'Shield'"), std::string::npos);
}

TEST_F(Animation, AnUnknownStateAskedForEveryFrameIsReportedOncePerName) {
    // Counts the errors that contain the name in single quotes. Each matching message adds one,
    // however often the name occurs in it.
    auto errorsNaming = [this](const char* state) {
        std::size_t n = 0;
        for (const auto& e : t_.errors()) n += e.find(std::string("'") + state + "'") != std::string::npos;
        return n;
    };
    for (int i = 0; i < 5; ++i) {
        EXPECT_FALSE(player_->play("Dance"));
        t_.step();
    }
    EXPECT_EQ(errorsNaming("Dance"), 1u);
    // A repeat is dropped only while the same name keeps failing in a row. Jig in between makes
    // Dance count again, and so does a state that plays.
    EXPECT_FALSE(player_->play("Jig"));
    EXPECT_FALSE(player_->play("Dance"));
    EXPECT_EQ(errorsNaming("Jig"), 1u);
    EXPECT_EQ(errorsNaming("Dance"), 2u) << "another name came in between";
    ASSERT_TRUE(player_->play("Hit"));
    EXPECT_FALSE(player_->play("Dance"));
    EXPECT_EQ(errorsNaming("Dance"), 3u) << "a state played in between";
}

// Each expected text is a fragment of the message. Frames, tracks and keys are counted from 1
// there: of the times 1 and 0.5, the second is out of order, so the message says key 2.
TEST(AnimationData, MistakesNameTheFieldTheStateAndTheKey) {
    struct Case {
        const char* animation;
        const char* expected;
    } cases[] = {
        {R"("nowhere")", "no animation 'nowhere'"},
        {R"({"states": {}})", "\"states\" must be an object of named states"},
        {R"({"states": {"A": {"lop": true}}})", "state 'A': unknown entry 'lop'"},
        {R"({"default": "B", "states": {"A": {"frames": ["anim/one"]}}})", "\"default\": no state 'B'"},
        {R"({"states": {"A": {"frames": ["anim/four"]}}})", "state 'A': frame 1: no picture 'four' in the sheet 'anim'"},
        {R"({"states": {"A": {"frames": [{"picture": "anim/one", "time": 0}]}}})", "frame 1: \"time\" must be above 0"},
        {R"({"states": {"A": {"tracks": [{"property": "size", "keys": [[0, 1]]}]}}})",
         "state 'A': track 1: \"property\" must be position"},
        {R"({"states": {"A": {"tracks": [{"property": "rotation", "keys": [[1, 0], [0.5, 3]]}]}}})",
         "track 1: key 2: keys must be in time order"},
        {R"({"states": {"A": {"tracks": [{"property": "position", "keys": [[0, [1, 2]], [1, [1, 2, 3]]]}]}}})",
         "key 2: every key of a track gives the same number of values"},
        {R"({"states": {"A": {"tracks": [{"property": "color", "keys": [[0, [2, 0, 0]]]}]}}})",
         "colour channels must be 0..1"},
        {R"({"states": {"A": {"tracks": [{"property": "active", "keys": [[0, 1]]}]}}})", "expected true or false"},
    };
    for (const Case& c : cases) {
        // A new app for each case keeps the messages of earlier cases out of the text searched
        // below.
        TestApp t(appOptions());
        EXPECT_FALSE(t.loadSceneText(sceneWith(c.animation))) << c.animation;
        std::string all = testing_support::errorText(t);
        EXPECT_NE(all.find("object 'Hero': field 'AnimationPlayer.Animation'"), std::string::npos) << all;
        EXPECT_NE(all.find(c.expected), std::string::npos) << all;
    }
}

}  // namespace
