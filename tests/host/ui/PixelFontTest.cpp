#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "host/draw/Camera.h"
#include "host/ui/TextInput.h"
#include "host/ui/detail/TextEngine.h"
#include "support/DrawTestKit.h"
#include "support/RunProgram.h"
#include "support/UiTestSupport.h"

using testing_support::pixelsOffTheArtGrid;
using testing_support::screenOf;
using testing_support::TestApp;
using testing_support::uiApp;
using testing_support::uiOf;

namespace {

struct Glyph {
    int advance = 0;
    std::vector<std::string> rows;  // nine rows of '#' and '.'
};

// The font's source as the font tool reads it: a header line, then nine rows.
std::map<char, Glyph> sourceGlyphs() {
    std::istringstream in(testing_support::readFile(std::string(POCKET_TEST_ASSETS) + "/fonts/ronin.glyphs"));
    std::map<char, Glyph> out;
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("char U+", 0) != 0) continue;
        // char U+0041 'A' advance 6
        const char c = line[13];
        Glyph g;
        g.advance = std::stoi(line.substr(line.rfind(' ') + 1));
        for (int r = 0; r < 9 && std::getline(in, line); ++r) g.rows.push_back(line);
        out[c] = g;
    }
    return out;
}

// The drawn bold weight: every row's ink one pixel wider to the right.
Glyph bold(const Glyph& g) {
    Glyph b{g.advance + 1, {}};
    for (const std::string& r : g.rows) {
        std::string w = r + ".";
        for (std::size_t x = w.size() - 1; x > 0; --x)
            if (r[x - 1] == '#') w[x] = '#';
        b.rows.push_back(w);
    }
    return b;
}

std::string jsonString(char c) {
    if (c == '"' || c == '\\') return std::string("\\") + c;
    return std::string(1, c);
}

// Every font pixel must be a whole square of screen pixels starting on a multiple of the
// scale: the block's top-left pixel is the colour of all of it.
constexpr int kCell = 9, kRow = 10, kPerRow = 32;

TEST(PixelFont, EveryPrintableCharacterHasItsSourcesAdvanceInBothWeights) {
    const auto glyphs = sourceGlyphs();
    ASSERT_EQ(glyphs.size(), 95u);
    for (char c = 32; c < 127; ++c) EXPECT_EQ(glyphs.count(c), 1u) << "no glyph for '" << c << "'";

    TestApp t(uiApp(320, 180));
    host::TextMeasure& m = uiOf(t).text().measure("");
    // Nine pixels a line, seven of them above the baseline, at one and at four pixels a font pixel.
    for (int s : {1, 4}) {
        EXPECT_EQ(m.lineHeight(8 * s, false), 9 * s);
        EXPECT_EQ(m.ascent(8 * s, false), 7 * s);
        for (const auto& [c, g] : glyphs) {
            const std::string one(1, c);
            EXPECT_EQ(m.width(8 * s, false, one), g.advance * s) << "'" << c << "' at " << s;
            EXPECT_EQ(m.width(8 * s, true, one), (g.advance + 1) * s) << "bold '" << c << "' at " << s;
        }
    }
    EXPECT_TRUE(t.errors().empty()) << testing_support::errorText(t);
}

// The screen as the game's canvas lays it out at 320 x 180 (one pixel an art pixel), 720p
// and 1080p: each glyph exactly as its source draws it (so the font files are up to date
// with it), bold ones too, and every pixel of text, of a label centred in a box of odd size
// and of a name field with its caret on the art's pixel grid.
TEST(PixelFont, GlyphsAreDrawnAsTheSourceOnWholeArtPixels) {
    const auto glyphs = sourceGlyphs();
    std::vector<std::pair<char, bool>> cells;  // character, bold
    for (const auto& [c, g] : glyphs) cells.emplace_back(c, false);
    for (const auto& [c, g] : glyphs)
        if (std::isalnum(static_cast<unsigned char>(c))) cells.emplace_back(c, true);

    std::string scene = R"({"objects": [
      {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "BackgroundColor": "#000000"}]},
      {"name": "Ui", "components": [{"type": "Canvas"}], "children": [
        {"name": "Odd", "components": [{"type": "RectLayout", "Anchor": [0.5, 1], "Pivot": [0.5, 1], "Offset": [0, -5], "Size": [37, 13]},
          {"type": "Text", "Text": "Ronin 42", "Align": "center", "VAlign": "middle"}]},
        {"name": "Name", "components": [{"type": "RectLayout", "Anchor": [0, 1], "Pivot": [0, 1], "Offset": [3, -30], "Size": [61, 15]},
          {"type": "TextInput", "Text": "Kaz"}]})";
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto [c, isBold] = cells[i];
        const std::string text = isBold ? "<b>" + jsonString(c) + "</b>" : jsonString(c);
        scene += ",\n{\"name\": \"G" + std::to_string(i) +
                 R"(", "components": [{"type": "RectLayout", "Anchor": [0, 0], "Pivot": [0, 0], "Offset": [)" +
                 std::to_string(static_cast<int>(i) % kPerRow * kCell) + ", " +
                 std::to_string(static_cast<int>(i) / kPerRow * kRow) + R"(], "Size": [9, 10]}, {"type": "Text", "Text": ")" +
                 text + "\", \"Rich\": " + (isBold ? "true" : "false") + "}]}";
    }
    scene += "]}]}";

    for (int s : {1, 4, 6}) {
        SCOPED_TRACE("scale " + std::to_string(s));
        TestApp t(uiApp(320 * s, 180 * s));
        ASSERT_TRUE(t.loadSceneText(scene)) << testing_support::errorText(t);
        t.component<host::TextInput>("Ui/Name")->focus();
        t.step();
        const host::ScreenImage img = screenOf(t);
        ASSERT_EQ(img.width, 320 * s);
        EXPECT_EQ(pixelsOffTheArtGrid(img, s), 0);
        const host::ScreenImage::Pixel ink{255, 255, 255};
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto [c, isBold] = cells[i];
            const Glyph g = isBold ? bold(glyphs.at(c)) : glyphs.at(c);
            const int cx = static_cast<int>(i) % kPerRow * kCell, cy = static_cast<int>(i) / kPerRow * kRow;
            std::string drawn, want;
            for (int y = 0; y < kRow; ++y) {
                for (int x = 0; x < kCell; ++x) {
                    const bool inked = y < 9 && x < static_cast<int>(g.rows[y].size()) && g.rows[y][x] == '#';
                    want += inked ? '#' : '.';
                    drawn += img.at((cx + x) * s, (cy + y) * s) == ink ? '#' : '.';
                }
                want += '\n';
                drawn += '\n';
            }
            EXPECT_EQ(drawn, want) << (isBold ? "bold '" : "'") << c << "'";
        }
    }
}

// World text (damage numbers, signs) stands on the camera's art pixels wherever its object
// is, between them too: a pixelated camera's, or a plain one's at 32 pixels a unit.
TEST(PixelFont, WorldTextFallsOnTheCamerasArtPixels) {
    for (const auto& [w, h, s] : {std::tuple{1280, 720, 4}, std::tuple{1920, 1080, 6}})
        for (bool pixelated : {true, false})
            for (float x : {0.0f, 0.3f, -1.77f}) {
                SCOPED_TRACE(std::to_string(w) + (pixelated ? " pixelated" : " plain") + " at " + std::to_string(x));
                TestApp t(uiApp(w, h));
                ASSERT_TRUE(t.loadSceneText(R"({"objects": [
              {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera", "OrthographicSize": 2.8125, "BackgroundColor": "#000000"}]},
              {"name": "Hit", "components": [{"type": "WorldText", "Text": "-12 Ronin!", "Shadow": "#402020"}]}]})"));
                if (pixelated) t.component<host::Camera>("Camera")->setPixelation(320, 180);
                t.path("Hit")->transform().setPosition({x, x / 3});
                t.step();
                const host::ScreenImage img = screenOf(t);
                int white = 0;
                for (int y = 0; y < img.height; ++y)
                    for (int px = 0; px < img.width; ++px) white += img.at(px, y) == host::ScreenImage::Pixel{255, 255, 255};
                EXPECT_GT(white, 40 * s * s);
                EXPECT_EQ(pixelsOffTheArtGrid(img, s), 0);
            }
}

}  // namespace
