/*
 * Checks how marked-up text becomes styled runs and how those runs are placed in a box.
 * parseRichText() or plainText() yields runs, layoutText() breaks them into lines and gives each
 * placed run a position, pixel size and colour, and LaidOutText keeps a finished block for as long
 * as its inputs stay equal. A measure with fixed character widths takes the place of a real font,
 * so the expected positions can be worked out by hand.
 */
#include <gtest/gtest.h>

#include "host/ui/RichText.h"
#include "host/ui/TextLayout.h"
#include "host/ui/Utf8.h"

using host::Color;
using host::TextRun;

namespace {

// Every character is `px / 2` wide, lines are `px` high: easy sums.
struct FixedMeasure : host::TextMeasure {
    // Counts characters, not bytes, and halves px as an integer. Bold adds one pixel a character
    // so that it shows in the positions: at size 8, two characters take 8 pixels, or 10 in bold.
    float width(int px, bool bold, std::string_view text) override {
        return static_cast<float>(host::utf8Count(text) * (px / 2 + (bold ? 1 : 0)));
    }
    float lineHeight(int px, bool) override { return static_cast<float>(px); }
    float ascent(int px, bool) override { return px * 0.75f; }
};

TEST(RichText, TagsBecomeStyledRuns) {
    auto runs = host::parseRichText("a <b>bold</b> <color=#ff0000>red <size=12>big</size></color>!");
    ASSERT_EQ(runs.size(), 6u);
    // A size of 0 and an empty colour mean that no tag gave one; the layout then uses the box's
    // values.
    EXPECT_EQ(runs[0], (TextRun{"a ", false, std::nullopt, 0}));
    EXPECT_EQ(runs[1], (TextRun{"bold", true, std::nullopt, 0}));
    EXPECT_EQ(runs[2], (TextRun{" ", false, std::nullopt, 0}));
    EXPECT_EQ(runs[3], (TextRun{"red ", false, Color{1, 0, 0, 1}, 0}));
    // Inner tags add to the outer ones: "big" keeps the red and gains the size.
    EXPECT_EQ(runs[4], (TextRun{"big", false, Color{1, 0, 0, 1}, 12}));
    EXPECT_EQ(runs[5], (TextRun{"!", false, std::nullopt, 0}));
}

TEST(RichText, WhatIsNotATagStaysAsWritten) {
    struct Case {
        const char* in;
        const char* out;
    };
    // Unknown tags, a closing tag with no opening one, a colour name and a negative size stay as
    // plain text, while a complete bold tag is removed even if it is never closed. Joining the
    // runs checks the text only, not the styles.
    for (auto c : {Case{"3 < 4", "3 < 4"}, Case{"<i>x</i>", "<i>x</i>"}, Case{"a</b>", "a</b>"},
                   Case{"<color=red>x</color>", "<color=red>x</color>"}, Case{"<size=-3>x", "<size=-3>x"},
                   Case{"<b>unclosed", "unclosed"}, Case{"<b", "<b"}}) {
        std::string all;
        for (const auto& r : host::parseRichText(c.in)) all += r.text;
        EXPECT_EQ(all, c.out) << c.in;
    }
}

TEST(TextLayout, WrapsAtSpacesAndBreaksLongWords) {
    FixedMeasure m;
    host::TextBox box;
    box.width = 40;  // 10 characters of size 8 (4 px each) at scale 1
    box.size = 8;
    // "one two" takes 7 characters and would need 13 with "three", more than the 10 that fit, so
    // it wraps there; the 15 letters split into 10 and 5.
    auto block = host::layoutText(host::plainText("one two three abcdefghijklmno"), box, m);
    std::vector<std::string> lines;
    for (const auto& r : block.runs) lines.push_back(r.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"one two", "three", "abcdefghij", "klmno"}));
    EXPECT_EQ(block.lines, 4);
    EXPECT_FLOAT_EQ(block.height, 32);
    EXPECT_FLOAT_EQ(block.runs[1].y, 8);
}

TEST(TextLayout, AlignsLinesInTheBox) {
    FixedMeasure m;
    host::TextBox box;
    box.width = 100;
    box.height = 50;
    box.size = 8;
    box.wrap = false;
    struct Case {
        host::HAlign h;
        host::VAlign v;
        float grid;  // aligned text starts on multiples of it: the art pixel
        float x, y;
    };
    // The text is 12 by 8 pixels, so centring gives (100 - 12) / 2 = 44 and (50 - 8) / 2 = 21.
    // Both are then rounded down to the grid: with 6 they become 42 and 18.
    for (auto c : {Case{host::HAlign::Left, host::VAlign::Top, 1, 0, 0}, Case{host::HAlign::Center, host::VAlign::Middle, 1, 44, 21},
                   Case{host::HAlign::Right, host::VAlign::Bottom, 1, 88, 42},
                   Case{host::HAlign::Center, host::VAlign::Middle, 6, 42, 18},
                   Case{host::HAlign::Right, host::VAlign::Bottom, 6, 84, 42},
                   Case{host::HAlign::Right, host::VAlign::Middle, 4, 88, 20}}) {
        box.align = c.h;
        box.valign = c.v;
        box.grid = c.grid;
        auto block = host::layoutText(host::plainText("abc"), box, m);
        ASSERT_EQ(block.runs.size(), 1u);
        EXPECT_FLOAT_EQ(block.runs[0].x, c.x);
        EXPECT_FLOAT_EQ(block.runs[0].y, c.y);
    }
}

TEST(TextLayout, LineBreaksAndSizesAtTheCanvasScale) {
    FixedMeasure m;
    host::TextBox box;
    box.width = 1000;
    box.scale = 4;
    box.size = 8;
    box.color = Color{0, 1, 0, 1};
    // Sizes are multiplied by the scale: 8 becomes 32 pixels and the tag's 4 becomes 16. The
    // second line starts at 32, the height of the first.
    auto block = host::layoutText(host::parseRichText("top\n<size=4><color=#0000ff>low</color></size>"), box, m);
    ASSERT_EQ(block.runs.size(), 2u);
    EXPECT_EQ(block.runs[0].pixelSize, 32);
    EXPECT_EQ(block.runs[0].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(block.runs[1].pixelSize, 16);
    EXPECT_EQ(block.runs[1].color, (Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(block.runs[1].y, 32);
}

struct Placed {
    std::string text;
    float x = 0, y = 0;
    bool operator==(const Placed&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Placed;
// a failure then prints text and position.
void PrintTo(const Placed& p, std::ostream* os) { *os << "'" << p.text << "' at " << p.x << "," << p.y; }

// Sizes 8 and 16 at scale 1: characters 4 and 8 pixels wide (5 and 9 bold), lines 8 and 16
// pixels high with the baseline 6 and 12 pixels down.
TEST(TextLayout, PlacesEachRunByItsLineItsStyleAndTheBox) {
    // The defaults at the end let a row leave out wrapping and line spacing. blockWidth is that of
    // the widest line without its trailing spaces, and lines counts empty ones too.
    struct Case {
        const char* what;
        const char* text;
        float width;
        host::HAlign align;
        std::vector<Placed> runs;
        float blockWidth, blockHeight;
        int lines;
        bool wrap = true;
        float lineSpacing = 1;
    };
    using host::HAlign;
    // Some rows worked out: "ab" is 8 wide, so right-aligned in 100 it starts at 92. On the
    // mixed-size line the baseline lies 12 down, so the small "a", whose ascent is 6, starts at y
    // 6. With a spacing of 1.5 the second line starts at 8 * 1.5 = 12. Centring 12 pixels in 9
    // gives -1.5, rounded down to -2.
    const Case cases[] = {
        {"trailing spaces take no room", "ab   ", 100, HAlign::Right, {{"ab", 92, 0}}, 8, 8, 1},
        {"the space where a line wraps stays behind", "abc def", 16, HAlign::Right, {{"abc", 4, 0}, {"def", 4, 8}}, 12, 16, 2},
        {"a space that opens the text is kept", " ab", 100, HAlign::Left, {{" ab", 0, 0}}, 12, 8, 1},
        {"spaces after a line break are dropped", "ab\n  cd", 100, HAlign::Left, {{"ab", 0, 0}, {"cd", 0, 8}}, 8, 16, 2},
        {"sizes on one line share its baseline", "a<size=16>b</size>", 100, HAlign::Left, {{"a", 0, 6}, {"b", 4, 0}}, 12, 16, 1},
        {"neighbours in one style join, other styles stay apart", "<b>a</b>b c", 100, HAlign::Left,
         {{"a", 0, 0}, {"b c", 5, 0}}, 17, 8, 1},
        {"a line break keeps the height of the text before it", "<size=16>a\n</size>b", 100, HAlign::Left,
         {{"a", 0, 0}, {"b", 0, 16}}, 8, 24, 2},
        {"an empty last line is of the label's size", "<size=16>a\n</size>", 100, HAlign::Left, {{"a", 0, 0}}, 8, 24, 2},
        {"an empty line between breaks", "a\n\nb", 100, HAlign::Left, {{"a", 0, 0}, {"b", 0, 16}}, 4, 24, 3},
        {"a broken word is cut between characters, never inside one", "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 8,
         HAlign::Left, {{"\xc3\xa9\xc3\xa9", 0, 0}, {"\xc3\xa9\xc3\xa9", 0, 8}, {"\xc3\xa9", 0, 16}}, 8, 24, 3},
        {"a long word after text starts on a line of its own", "ab cdefghijklm", 40, HAlign::Left,
         {{"ab", 0, 0}, {"cdefghijkl", 0, 8}, {"m", 0, 16}}, 40, 24, 3},
        {"without wrapping a line is as long as its text", "abc def ghi", 8, HAlign::Center, {{"abc def ghi", -18, 0}}, 44, 8, 1,
         false},
        {"line spacing stretches every line", "a\nb", 100, HAlign::Left, {{"a", 0, 0}, {"b", 0, 12}}, 4, 24, 2, true, 1.5f},
        {"centring rounds down to a whole pixel", "abc", 9, HAlign::Center, {{"abc", -2, 0}}, 12, 8, 1, false},
    };
    FixedMeasure m;
    for (const Case& c : cases) {
        host::TextBox box;
        box.width = c.width;
        box.height = 100;
        box.size = 8;
        box.align = c.align;
        box.wrap = c.wrap;
        box.lineSpacing = c.lineSpacing;
        auto block = host::layoutText(host::parseRichText(c.text), box, m);
        std::vector<Placed> runs;
        for (const auto& r : block.runs) runs.push_back({r.text, r.x, r.y});
        EXPECT_EQ(runs, c.runs) << c.what;
        EXPECT_FLOAT_EQ(block.width, c.blockWidth) << c.what;
        EXPECT_FLOAT_EQ(block.height, c.blockHeight) << c.what;
        EXPECT_EQ(block.lines, c.lines) << c.what;
    }
}

TEST(TextLayout, EmptyTextHasOneLineOfHeight) {
    FixedMeasure m;
    host::TextBox box;
    box.width = 10;
    // A block without runs still has the height of one line; the expected 8 comes from TextBox's
    // defaults, as only the width is set here.
    auto block = host::layoutText({}, box, m);
    EXPECT_TRUE(block.runs.empty());
    EXPECT_FLOAT_EQ(block.height, 8);
}

}  // namespace

namespace {

// A label's block is laid out once and kept while nothing it depends on changes; any
// change lays it out again.
TEST(LaidOutText, LaysOutAgainOnlyWhenSomethingChanges) {
    // Both measures give the same widths, so the last step can be noticed only by telling the two
    // objects apart.
    FixedMeasure m, other;
    host::TextBox box;
    box.width = 100;
    host::LaidOutText cache;
    // Keeps the address and not a copy: getting the same address back shows that the stored block
    // was reused.
    const host::TextBlock* first = &cache.get("one two", true, box, "", m);
    EXPECT_EQ(cache.layouts(), 1);
    EXPECT_EQ(&cache.get("one two", true, box, "", m), first);
    EXPECT_EQ(cache.layouts(), 1) << "the same label again is not laid out again";

    struct Case {
        const char* what;
        std::string text;
        bool rich;
        float width;
        host::Color color;
        std::string font;
        host::TextMeasure* measure;
    };
    // Each row differs from the one above it in a single input, so the order matters: a row moved
    // elsewhere could change several at once.
    const Case steps[] = {
        {"the text", "one three", true, 100, {}, "", &m},
        {"rich text switched off", "one three", false, 100, {}, "", &m},
        {"the box", "one three", false, 30, {}, "", &m},
        {"the colour", "one three", false, 30, {1, 0, 0, 1}, "", &m},
        {"the font", "one three", false, 30, {1, 0, 0, 1}, "fonts/other.ttf", &m},
        {"the measure", "one three", false, 30, {1, 0, 0, 1}, "fonts/other.ttf", &other},
    };
    int expected = 1;
    for (const Case& c : steps) {
        SCOPED_TRACE(c.what);
        box.width = c.width;
        box.color = c.color;
        cache.get(c.text, c.rich, box, c.font, *c.measure);
        EXPECT_EQ(cache.layouts(), ++expected);
        // The repeated call must leave the count alone, and the colour check below catches a block
        // kept from before the colour changed.
        const host::TextBlock& again = cache.get(c.text, c.rich, box, c.font, *c.measure);
        EXPECT_EQ(cache.layouts(), expected);
        ASSERT_FALSE(again.runs.empty());
        EXPECT_EQ(again.runs[0].color, c.color);
    }
}

}  // namespace
