/*
 * Checks that DestroyInTimer counts frames: the object's lifetime follows from its Timer, so with
 * Timer 1 it is gone after frame 10 whether a frame lasts 0.02 or 0.5 seconds, and with Timer 0
 * after the first.
 */
#include <gtest/gtest.h>

#include "support/TestApp.h"

TEST(DestroyInTimer, CountsFramesNotSeconds) {
    struct Case {
        float timer;
        int frameGone;
        float frameTime;
    };
    for (Case c : {Case{0, 1, 0.02f}, Case{1, 10, 0.02f}, Case{1, 10, 0.5f}, Case{0.25f, 3, 0.02f}}) {
        testing_support::TestApp::Options o;
        o.gameAssets = false;
        o.frameTime = c.frameTime;
        testing_support::TestApp t(o);
        ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Puff", "components": [{"type": "DestroyInTimer", "Timer": )" +
                                    std::to_string(c.timer) + "}]}]}"));
        int frame = 0;
        while (t.path("Puff") && frame < 50) {
            t.step();
            ++frame;
        }
        EXPECT_EQ(frame, c.frameGone) << "timer " << c.timer;
    }
}
