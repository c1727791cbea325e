#include "host/draw/SceneFade.h"

#include <gtest/gtest.h>

#include "host/core/App.h"
#include "support/DrawTestKit.h"

using testing_support::drawingApp;
using testing_support::rgb;
using testing_support::screenOf;
using testing_support::TestApp;

namespace {

const char* kGreen = R"({"objects": [
  {"name": "Camera", "position": [0, 0, -10], "components": [
    {"type": "Camera", "Main": true, "OrthographicSize": 1, "BackgroundColor": "#00ff00"}]}]})";

// A 16 x 16 headless screen with a fade of `seconds` to black.
TestApp::Options fadingApp(float seconds) {
    TestApp::Options o = drawingApp(nullptr, 16, 16);
    auto drawing = o.setup;
    o.setup = [drawing, seconds](host::App& app) {
        drawing(app);
        app.addService<host::SceneFade>(app, seconds, host::Color{0, 0, 0, 1});
    };
    return o;
}

}  // namespace

// Each scene comes in under the fade's colour, which lifts within its time; a scene loaded
// later fades in again. The frames run at 1/60 s of real time each.
TEST(SceneFade, EachSceneFadesInFromTheColourWithinItsTime) {
    TestApp t(fadingApp(0.25f));
    auto* fade = t.app().service<host::SceneFade>();
    ASSERT_TRUE(fade);
    EXPECT_EQ(fade->cover(), 0) << "nothing to fade before a scene";
    ASSERT_TRUE(t.loadSceneText(kGreen));
    t.step();
    float first = fade->cover();
    EXPECT_GT(first, 0.8f);
    auto p = screenOf(t).at(8, 8);
    EXPECT_LT(p.g, 60) << "the first frame is mostly the fade's black";
    t.step(3);
    EXPECT_LT(fade->cover(), first);
    EXPECT_GT(fade->cover(), 0);
    t.step(13);  // past a quarter of a second
    EXPECT_EQ(fade->cover(), 0);
    EXPECT_EQ(screenOf(t).at(8, 8), rgb(0x00ff00));
    ASSERT_TRUE(t.loadSceneText(kGreen, "Again"));
    t.step();
    EXPECT_GT(fade->cover(), 0.8f);
}

TEST(SceneFade, ATimeOfNoneFadesNothing) {
    TestApp t(fadingApp(0));
    ASSERT_TRUE(t.loadSceneText(kGreen));
    t.step();
    EXPECT_EQ(t.app().service<host::SceneFade>()->cover(), 0);
    EXPECT_EQ(screenOf(t).at(8, 8), rgb(0x00ff00));
}
