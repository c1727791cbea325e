/*
 * Feeds key and pointer events to an Input and checks the two kinds of answer it gives: held,
 * which lasts from down to up, and pressed or released, which last until endFrame. No app is
 * involved, so each test calls endFrame itself where a frame is to end.
 */
#include <gtest/gtest.h>

#include "host/core/Input.h"

TEST(Input, APressLastsTheWholeFrameItHappenedIn) {
    host::Input in;
    in.keyDown("W");
    EXPECT_TRUE(in.pressed("w"));
    EXPECT_TRUE(in.held("w"));
    EXPECT_TRUE(in.pressed("W"));  // any case
    in.endFrame();
    EXPECT_FALSE(in.pressed("w"));
    EXPECT_TRUE(in.held("w"));
    in.keyDown("w");  // a repeat is not a new press
    EXPECT_FALSE(in.pressed("w"));
    in.keyUp("w");
    EXPECT_TRUE(in.released("w"));
    EXPECT_FALSE(in.held("w"));
}

TEST(Input, PressAndReleaseInOneFrameStillCountsAsAPress) {
    host::Input in;
    in.keyDown("left shift");
    in.keyUp("left shift");
    // The press outlives the release, so a quick tap between two frames is not lost to code that
    // asks once a frame.
    EXPECT_TRUE(in.pressed("left shift"));
    EXPECT_FALSE(in.held("left shift"));
    in.pointerDown();
    in.pointerUp();
    EXPECT_TRUE(in.pointerPressed());
    EXPECT_TRUE(in.pointerReleased());
    EXPECT_FALSE(in.pointerHeld());
}

TEST(Input, ReleaseAllLetsGoOfEverything) {
    host::Input in;
    in.keyDown("d");
    in.keyDown("a");
    in.pointerDown();
    in.endFrame();
    // The frame has ended, so the releases seen below come from this call.
    in.releaseAll();
    EXPECT_FALSE(in.held("d"));
    EXPECT_FALSE(in.held("a"));
    EXPECT_FALSE(in.pointerHeld());
    EXPECT_TRUE(in.released("d"));
    EXPECT_FALSE(in.held("never pressed"));
}
