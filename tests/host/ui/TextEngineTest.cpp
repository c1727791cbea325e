/*
 * Checks how many textures the text engine holds as labels change, the render device is reset or a
 * font cannot be read. Each test loads a scene into a fresh app and reads the texture count or the
 * collected errors. A label's texture is made while a frame is stepped, so the tests step before
 * they expect one.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "host/input/detail/SdlInputEvents.h"
#include "host/ui/Text.h"
#include "host/ui/detail/TextEngine.h"
#include "support/UiTestSupport.h"

using testing_support::TestApp;
using testing_support::uiApp;
using testing_support::uiOf;

namespace {

const char* kScene = R"({"objects": [
  {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
    {"name": "Score", "components": [{"type": "Text", "Text": "0"}]}]}]})";

// A counter that changes every frame makes a texture a frame; old ones are let go.
TEST(TextEngine, TexturesOfTextNoLongerShownAreLetGo) {
    TestApp t(uiApp(320, 180));
    ASSERT_TRUE(t.loadSceneText(kScene));
    auto* score = t.component<host::Text>("Ui/Score");
    for (int i = 0; i < 600; ++i) {
        // 600 different strings pass through, so a count of at most 130 shows that old textures
        // go, and at least 1 that some text is still held.
        score->setText(std::to_string(i));
        t.step();
    }
    EXPECT_LE(uiOf(t).text().textureCount(), 130u);
    EXPECT_GE(uiOf(t).text().textureCount(), 1u);
}

TEST(TextEngine, ALostRenderDeviceMakesTheTextAgain) {
    TestApp t(uiApp(320, 180));
    ASSERT_TRUE(t.loadSceneText(kScene));
    t.step();
    ASSERT_EQ(uiOf(t).text().textureCount(), 1u);
    SDL_Event e{};
    // SDL sends this event when textures have to be made anew, so the cache must empty at once and
    // refill on the next frame.
    e.type = SDL_RENDER_DEVICE_RESET;
    EXPECT_FALSE(t.app().service<host::SdlInputEvents>()->handle(e)) << "the drawing service must hear it too";
    EXPECT_EQ(uiOf(t).text().textureCount(), 0u);
    t.step();
    EXPECT_EQ(uiOf(t).text().textureCount(), 1u);
}

TEST(TextEngine, AMissingFontInTheDataIsADataError) {
    // A missing file, a path that climbs out with .. and an absolute path. Each gets its own app,
    // so the first error belongs to it.
    for (const char* font : {"fonts/none.ttf", "../outside.ttf", "/etc/passwd"}) {
        TestApp t(uiApp(320, 180));
        std::string scene = std::string(R"({"objects": [{"name": "A", "components": [{"type": "Text", "Font": ")") + font +
                            R"("}]}]})";
        EXPECT_FALSE(t.loadSceneText(scene)) << font;
        ASSERT_FALSE(t.errors().empty()) << font;
        EXPECT_NE(t.errors().front().find("Font"), std::string::npos) << t.errors().front();
        EXPECT_NE(t.errors().front().find(font), std::string::npos) << t.errors().front();
    }
}

// A font set from code that cannot be read: one error, and the game's font instead.
TEST(TextEngine, AFontThatCannotBeReadFallsBackToTheGamesFont) {
    TestApp t(uiApp(320, 180));
    ASSERT_TRUE(t.loadSceneText(kScene));
    // Setting the path directly bypasses the check made at load, so the failure comes while
    // stepping; three frames must still give one error.
    t.component<host::Text>("Ui/Score")->font.path = "fonts/none.ttf";
    t.step(3);
    EXPECT_EQ(uiOf(t).text().textureCount(), 1u);
    ASSERT_EQ(t.errors().size(), 1u);
    EXPECT_NE(t.errors()[0].find("fonts/none.ttf"), std::string::npos) << t.errors()[0];
}

}  // namespace
