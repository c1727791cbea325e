/*
 * Types into a text field by three ways: SDL events, the field's own methods and the app's
 * scripted keys. The fixture puts one field of at most 5 characters under a canvas, and its
 * OnSubmit calls a probe that records the hit. Focus decides where keys go: while the field has
 * it, key and text events are consumed, and submitting, pressing elsewhere or hiding the field
 * gives it up.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>

#include "host/input/detail/SdlInputEvents.h"
#include "host/ui/TextInput.h"
#include "host/ui/Utf8.h"
#include "support/UiTestSupport.h"

using testing_support::centreOf;
using testing_support::click;
using testing_support::TestApp;
using testing_support::uiApp;
using testing_support::uiOf;
using testing_support::UiProbe;
using testing_support::withProbe;
using Calls = std::vector<std::string>;

namespace {

const char* kScene = R"({"objects": [
  {"name": "Entry", "components": [{"type": "UiProbe"}]},
  {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
    {"name": "Name", "components": [{"type": "RectLayout", "Anchor": [0.5, 0.3], "Size": [120, 16]},
      {"type": "TextInput", "MaxLength": 5, "OnSubmit": [{"object": "Entry", "call": "UiProbe.Hit"}]}]}]}]})";

struct TextInputTest : testing::Test {
    TextInputTest() : t(withProbe(uiApp())) {
        EXPECT_TRUE(t.loadSceneText(kScene));
        t.step();
        field = t.component<host::TextInput>("Ui/Name");
        events = t.app().service<host::SdlInputEvents>();
    }
    void text(const char* s) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // Copies at most one byte less than SDL's fixed text buffer holds, so a longer string
        // would arrive cut.
        std::strncpy(e.text.text, s, sizeof e.text.text - 1);
        // handle() returns true for a consumed event, which for typed text must agree with the
        // field's focus.
        EXPECT_EQ(events->handle(e), field->focused());
    }
    bool key(SDL_Keycode k, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = k;
        e.key.keysym.mod = mod;
        return events->handle(e);
    }
    TestApp t;
    host::TextInput* field = nullptr;
    host::SdlInputEvents* events = nullptr;
};

TEST_F(TextInputTest, ATapGivesItTheKeyboardAndTypingFillsIt) {
    text("x");
    EXPECT_EQ(field->text(), "") << "nothing is typed before the field has the keyboard";
    click(t, centreOf(t, "Ui/Name"));
    ASSERT_TRUE(field->focused());
    EXPECT_EQ(uiOf(t).textFocus(), field);
    text("Ki");
    text("m");
    EXPECT_EQ(field->text(), "Kim");
    // The w press is consumed but types nothing, as characters come from text events: one
    // backspace then turns Kim into Ki.
    EXPECT_TRUE(key(SDLK_w)) << "keys while typing are the field's, not the game's";
    EXPECT_TRUE(key(SDLK_BACKSPACE));
    EXPECT_EQ(field->text(), "Ki");
}

TEST_F(TextInputTest, MaximumLengthCountsCharacters) {
    field->focus();
    text("h\xC3\xA9llo world");  // "héllo world": 5 characters kept, é is two bytes
    EXPECT_EQ(field->text(), "h\xC3\xA9llo");
    text("!");
    EXPECT_EQ(field->text(), "h\xC3\xA9llo");
    // Removes o, l, l and the two-byte é; taking single bytes would leave half of the é behind the
    // h.
    field->backspace();
    field->backspace();
    field->backspace();
    field->backspace();
    EXPECT_EQ(field->text(), "h") << "backspace takes whole characters";
    field->setText("abcdefgh");
    EXPECT_EQ(field->text(), "abcde");
    field->setMaxLength(2);
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(TextInputTest, ControlCharactersAndBrokenTextAreNotTaken) {
    // A limit of 0 does not mean an empty field: all five letters below are kept.
    field->setMaxLength(0);
    field->focus();
    // The literal is split because a hex escape takes in every hex digit after it, so the d and
    // the e would otherwise become part of the escapes before them.
    EXPECT_TRUE(field->paste("a\nb\tc\x1b"
                             "d\xFF"
                             "e"));
    EXPECT_EQ(field->text(), "abcde");
    EXPECT_FALSE(field->paste("\n"));
}

TEST_F(TextInputTest, EnterSubmitsAndGivesTheKeyboardBack) {
    field->focus();
    text("Aya");
    EXPECT_TRUE(key(SDLK_RETURN));
    EXPECT_EQ(UiProbe::calls, (Calls{"Hit Entry"}));
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(field->text(), "Aya");
    EXPECT_FALSE(key(SDLK_w)) << "the game gets its keys back";
}

TEST_F(TextInputTest, APressElsewhereOrHidingItClosesTheKeyboard) {
    click(t, centreOf(t, "Ui/Name"));
    ASSERT_TRUE(field->focused());
    click(t, {5, 700});
    EXPECT_FALSE(field->focused());
    field->focus();
    // The focus must not go on pointing at a field that is no longer shown.
    t.path("Ui")->setActive(false);
    t.step();
    EXPECT_EQ(uiOf(t).textFocus(), nullptr);
}

TEST_F(TextInputTest, ScriptKeysEditTheFocusedField) {
    field->focus();
    field->type("Bo");
    // These keys come through the app's input instead of an SDL event and must reach the focused
    // field just the same.
    t.input().keyDown("backspace");
    t.step();
    EXPECT_EQ(field->text(), "B");
    t.input().keyUp("backspace");
    t.input().keyDown("return");
    t.step();
    EXPECT_EQ(UiProbe::calls, (Calls{"Hit Entry"}));
}

TEST(Utf8, Helpers) {
    // The characters are one, two and three bytes long: six bytes, but a count of 3.
    EXPECT_EQ(host::utf8Count("a\xC3\xA9\xE2\x82\xAC"), 3u);
    std::string s = "a\xE2\x82\xAC";
    host::utf8PopBack(s);
    EXPECT_EQ(s, "a");
    EXPECT_EQ(host::utf8Prefix("\xE2\x82\xAC\xE2\x82\xAC", 1), "\xE2\x82\xAC");
    // The third byte of this character is absent, so the whole fragment is dropped.
    EXPECT_EQ(host::utf8SingleLine("\xE2\x82"), "");
}

}  // namespace
