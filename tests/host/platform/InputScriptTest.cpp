/*
 * Tests how host::InputScript turns text into input tied to frame numbers. The parsing tests give
 * one script per case to parse and look for a fragment of the error text, which names the line at
 * fault. The playing test puts two recording controls into a small scene and calls apply before
 * step for each frame, so an event has to show its effect in the very frame the script gives. The
 * last test asks only for the frame times that dt lines set, without an app.
 */
#include <gtest/gtest.h>

#include "host/core/Controls.h"
#include "host/platform/InputScript.h"
#include "support/TestApp.h"
#include "support/TestBehaviours.h"

using testing_support::TestApp;

namespace {

// Counts presses instead of keeping a flag, so a test can tell one press from a repeated one.
struct FakeButton : host::Component, host::Pressable {
    int presses = 0;
    void press() override { ++presses; }
};
// Keeps the last value exactly as given, without clamping, so a test sees what the script passed
// on.
struct FakeStick : host::Component, host::StickControl {
    float value = 0;
    void setStickValue(float v) override { value = v; }
    float stickValue() const override { return value; }
};

}  // namespace

TEST(InputScript, MalformedLinesAreRefusedWithTheirNumber) {
    struct Case {
        const char* text;
        const char* says;
    };
    for (Case c : {Case{"0 key down w", "line 1"}, Case{"x key down w", "frame number"}, Case{"3 key sideways w", "key down"},
                   Case{"3 key down", "key down"}, Case{"3 pointer move 1", "pointer move X Y"},
                   Case{"# ok\n\n4 tap\n", "line 3"}, Case{"5 stick much", "stick VALUE"}, Case{"6 quit now", "takes nothing"},
                   Case{"7 dance", "unknown event 'dance'"}, Case{"8 dt 0", "dt SECONDS"},
                   Case{"8 dt nan", "dt SECONDS"}, Case{"8 dt 1.5", "dt SECONDS"}, Case{"8 dt 0.01s", "dt SECONDS"},
                   Case{"8 dt 0.01\n8 dt 0.02", "line 2: a second frame time"}}) {
        host::InputScript s;
        std::string err;
        EXPECT_FALSE(s.parse(c.text, err)) << c.text;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.text << " -> " << err;
    }
}

// A script is outside input: a NaN pointer once reached the renderer as a NaN angle and
// crashed inside SDL, and a misspelt key name pressed nothing without a word.
TEST(InputScript, NumbersAndKeysNoEventCanMeanAreRefused) {
    struct Case {
        const char* line;
        const char* says;  // null: the line is fine
    };
    // Limits are tested from both sides: -16384 and 16384 pass as pointer positions while -16385
    // fails, and fingers 0 and 99 pass while 100 fails.
    for (Case c : {Case{"1 pointer move nan nan", "pointer move X Y"}, Case{"1 pointer move 10 inf", "pointer move X Y"},
                   Case{"1 pointer move -infinity 3", "pointer move X Y"}, Case{"1 pointer move 1e9 3", "pointer move X Y"},
                   Case{"1 pointer move 3 -16385", "pointer move X Y"}, Case{"1 pointer move -16384 16384", nullptr},
                   Case{"1 touch down 100 2 3", "FINGER"}, Case{"1 touch down 1e12 2 3", "FINGER"},
                   Case{"1 touch down 1.5 2 3", "FINGER"}, Case{"1 touch move nan 2 3", "FINGER"},
                   Case{"1 touch up 2 nan 3", "FINGER"}, Case{"1 touch down 99 0 720", nullptr},
                   Case{"1 touch down 0 0 720", nullptr}, Case{"1 stick nan", "stick VALUE"},
                   Case{"1 stick 1.5", "stick VALUE"}, Case{"1 stick -inf Hud/Stick", "stick VALUE"},
                   Case{"1 stick -1 Hud/Stick", nullptr}, Case{"1 key down leftshift", "unknown key 'leftshift'"},
                   Case{"1 key up jump", "unknown key 'jump'"}, Case{"1 key down Left Shift", nullptr},
                   Case{"1 key down return", nullptr}, Case{"1 key down f3", nullptr}, Case{"1 key down 7", nullptr}}) {
        SCOPED_TRACE(c.line);
        host::InputScript s;
        std::string err;
        std::string text = std::string("# a first line\n") + c.line;
        bool ok = s.parse(text, err);
        if (!c.says) {
            EXPECT_TRUE(ok) << err;
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(err.find("line 2: "), std::string::npos) << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
}

TEST(InputScript, EventsReachTheGameBeforeTheirFrame) {
    TestApp::Options o;
    o.gameAssets = false;
    o.registerClasses = testing_support::registerTestClasses;
    TestApp t(o);
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [
      {"name": "Canvas", "children": [{"name": "Jump"}, {"name": "Stick"}]},
      {"name": "Crate", "components": [{"type": "Recorder", "Name": "crate", "Physics": false}]}
    ]})"));
    // The scene text gives these two objects no components. They are added here, and the
    // references let the test read what the script did to them.
    auto& button = t.path("Canvas/Jump")->add<FakeButton>();
    auto& stick = t.path("Canvas/Stick")->add<FakeStick>();
    host::InputScript s;
    std::string err;
    // The key name has to end before the # that follows it, with the spaces between dropped, or
    // held("left shift") below would not find it.
    ASSERT_TRUE(s.parse(R"(
      1 key down left shift   # names may have spaces
      1 pointer move 640 360
      2 pointer down
      2 press Canvas/Jump
      2 tap Crate
      3 stick 0.75
      3 key up left shift
      4 press Canvas/Missing
      5 quit
    )", err)) << err;
    // The order matters: apply hands over the events of frame n, then step runs that frame with
    // them. Swapped, each effect would show one frame late.
    auto frame = [&](std::uint64_t n) {
        s.apply(t.app(), n);
        t.step();
    };
    frame(1);
    EXPECT_TRUE(t.input().held("left shift"));
    EXPECT_EQ(t.input().pointer(), host::Vec2(640, 360));
    frame(2);
    EXPECT_EQ(button.presses, 1);
    EXPECT_EQ(t.log().count("crate tapped"), 1u);
    frame(3);
    EXPECT_FLOAT_EQ(stick.value, 0.75f);
    EXPECT_FALSE(t.input().held("left shift"));
    frame(4);
    // parse gets no scene, so a path that leads nowhere comes to light only when its frame is
    // applied. It is logged once and the run goes on to the quit in frame 5.
    EXPECT_EQ(t.log().countContaining("no object 'Canvas/Missing'"), 1u);
    EXPECT_FALSE(t.app().quitRequested());
    frame(5);
    EXPECT_TRUE(t.app().quitRequested());
}

// A dt line sets the frame time of its frame and every frame after it, until the next one;
// frames before the first have none (the program's own frame time runs them).
TEST(InputScript, FrameTimesHoldFromTheirFrameOn) {
    host::InputScript s;
    std::string err;
    ASSERT_TRUE(s.parse("3 key down d\n5 dt 0.016667\n9 dt 0.006944\n", err)) << err;
    EXPECT_FALSE(s.empty());
    // The last line is a dt line, not an event, and still counts for the last frame.
    EXPECT_EQ(s.lastFrame(), 9u);
    struct Case {
        std::uint64_t frame;
        float dt;
    };
    // A time of 0 means that none is set. The line at frame 5 holds for 5 to 8, the one at 9
    // replaces it, and frame 500 still has the last one. The comparison is exact, so parsing must
    // give the same float as the literal.
    for (Case c : {Case{1, 0}, Case{4, 0}, Case{5, 0.016667f}, Case{8, 0.016667f}, Case{9, 0.006944f}, Case{500, 0.006944f}})
        EXPECT_EQ(s.frameTime(c.frame), c.dt) << "frame " << c.frame;
}
