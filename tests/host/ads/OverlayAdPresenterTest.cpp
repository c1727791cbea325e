/*
 * Drives an ad overlay through a presenter and reads the outcome from frame(). open() puts the
 * overlay into the app, a step lets it appear, and close() has it gone by the next step. Frames
 * last half a second, so a few steps run out a short ad.
 */
#include <gtest/gtest.h>

#include "host/ads/AdOverlay.h"
#include "host/ads/OverlayAdPresenter.h"
#include "host/ui/Button.h"
#include "support/TestApp.h"

using testing_support::TestApp;

namespace {

TestApp::Options opts() {
    TestApp::Options o;
    o.services = true;
    o.frameTime = 0.5f;
    return o;
}

host::Object* overlay(TestApp& t) { return t.app().find("AdOverlay"); }

}  // namespace

TEST(OverlayAdPresenter, CountsDownInRealTimeAndIsWatchedToTheEnd) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": []})"));
    host::OverlayAdPresenter p(t.app());
    p.open("Rewarded_Android", 2);
    t.app().time().setScale(0);  // a paused game still sees the ad run out
    t.step();
    ASSERT_NE(overlay(t), nullptr);
    EXPECT_EQ(p.frame(t.app().time()), host::AdViewing::Watching);
    EXPECT_EQ(overlay(t)->get<host::AdOverlay>()->Countdown->text(), "Reward in 2");
    // Four frames of 0.5 s have now run, the 2 s given to open().
    t.step(3);
    EXPECT_EQ(p.frame(t.app().time()), host::AdViewing::Watched);
    p.close();
    t.step();
    EXPECT_EQ(overlay(t), nullptr);
}

TEST(OverlayAdPresenter, TheSkipButtonOrLosingTheScreenSkips) {
    TestApp t(opts());
    ASSERT_TRUE(t.loadSceneText(R"({"objects": []})"));
    host::OverlayAdPresenter p(t.app());
    p.open("Rewarded_Android", 5);
    t.step();
    // The overlay stays over a scene change.
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Elsewhere"}]})", "Other"));
    ASSERT_NE(overlay(t), nullptr);
    t.app().findPath("AdOverlay/Box/Skip")->get<host::Button>()->press();
    EXPECT_EQ(p.frame(t.app().time()), host::AdViewing::Skipped);
    p.close();

    p.open("Rewarded_Android", 5);
    t.step();
    // No step follows the removal, so frame() has to notice the loss at once.
    t.app().remove(*overlay(t));
    EXPECT_EQ(p.frame(t.app().time()), host::AdViewing::Skipped);
}
