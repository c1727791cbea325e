#include <gtest/gtest.h>

#include "host/ui/RichText.h"
#include "host/ui/TextLayout.h"
#include "host/ui/Utf8.h"

using host::Color;
using host::TextRun;

namespace {

// Every character is `px / 2` wide, lines are `px` high: easy sums.
struct FixedMeasure : host::TextMeasure {
    float width(int px, bool bold, std::string_view text) override {
        return static_cast<float>(host::utf8Count(text) * (px / 2 + (bold ? 1 : 0)));
    }
    float lineHeight(int px, bool) override { return static_cast<float>(px); }
    float ascent(int px, bool) override { return px * 0.75f; }
};

TEST(RichText, TagsBecomeStyledRuns) {
    auto runs = host::parseRichText("a <b>bold</b> <color=#ff0000>red <size=12>big</size></color>!");
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_EQ(runs[0], (TextRun{"a ", false, std::nullopt, 0}));
    EXPECT_EQ(runs[1], (TextRun{"bold", true, std::nullopt, 0}));
    EXPECT_EQ(runs[2], (TextRun{" ", false, std::nullopt, 0}));
    EXPECT_EQ(runs[3], (TextRun{"red ", false, Color{1, 0, 0, 1}, 0}));
    EXPECT_EQ(runs[4], (TextRun{"big", false, Color{1, 0, 0, 1}, 12}));
    EXPECT_EQ(runs[5], (TextRun{"!", false, std::nullopt, 0}));
}

TEST(RichText, WhatIsNotATagStaysAsWritten) {
    struct Case {
        const char* in;
        const char* out;
    };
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
        float x, y;
    };
    for (auto c : {Case{host::HAlign::Left, host::VAlign::Top, 0, 0}, Case{host::HAlign::Center, host::VAlign::Middle, 44, 21},
                   Case{host::HAlign::Right, host::VAlign::Bottom, 88, 42}}) {
        box.align = c.h;
        box.valign = c.v;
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
    auto block = host::layoutText(host::parseRichText("top\n<size=4><color=#0000ff>low</color></size>"), box, m);
    ASSERT_EQ(block.runs.size(), 2u);
    EXPECT_EQ(block.runs[0].pixelSize, 32);
    EXPECT_EQ(block.runs[0].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(block.runs[1].pixelSize, 16);
    EXPECT_EQ(block.runs[1].color, (Color{0, 0, 1, 1}));
    EXPECT_FLOAT_EQ(block.runs[1].y, 32);
}

TEST(TextLayout, EmptyTextHasOneLineOfHeight) {
    FixedMeasure m;
    host::TextBox box;
    box.width = 10;
    auto block = host::layoutText({}, box, m);
    EXPECT_TRUE(block.runs.empty());
    EXPECT_FLOAT_EQ(block.height, 8);
}

}  // namespace
