/*
 * Follows a sprite sheet written as text until it is a picture the game can find. parseSheet turns
 * the text into frames of pixels, layOut places the frames in one image, and the last two tests
 * run the tool as a separate program and check its exit code, its error text and the files it
 * leaves. The same small sheet serves the parse, layout and tool tests; its shared palette comes
 * through a callback in the first two and from a file beside the sheet in the third.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "ArtSource.h"
#include "SheetLayout.h"
#include "host/draw/ImageFile.h"
#include "host/draw/Picture.h"
#include "support/DrawTestKit.h"

using art::Rgba;

namespace {

// The keys "." and "k" are defined only in the base palette, so neither frame parses unless
// use-palette works. A "#" starts a comment in some places and a colour in others.
const char* kTiny = R"(# two frames and a shared palette
use-palette base
palette
g #00ff00 grass
h #00ff0080

frame tuft pivot bottom # the middle of its foot
.g.
ghg

frame stone pivot 0.5 1
kk
kk
)";

const char* kBase = "# the palette every sheet uses\n. none\nk #000000 ink\n";

// Stands in for reading palette files. Any name but "base" gives nullopt, which the parser reports
// as a missing palette file.
art::PaletteReader basePalette() {
    return [](const std::string& name) -> std::optional<std::string> {
        if (name == "base") return std::string(kBase);
        return std::nullopt;
    };
}

TEST(ArtSource, ReadsFramesPalettesAndPivots) {
    art::SheetSource sheet;
    std::vector<std::string> errors;
    ASSERT_TRUE(art::parseSheet(kTiny, "assets/art/meadow.txt", basePalette(), sheet, errors))
        << testing::PrintToString(errors);
    // The sheet's name is the file name without folder and extension. The 32 below is the default,
    // as kTiny sets no pixels-per-unit.
    EXPECT_EQ(sheet.name, "meadow");
    EXPECT_EQ(sheet.pixelsPerUnit, 32);
    ASSERT_EQ(sheet.frames.size(), 2u);
    const art::FrameSource& tuft = sheet.frames[0];
    EXPECT_EQ(tuft.name, "tuft");
    EXPECT_EQ(tuft.width, 3);
    EXPECT_EQ(tuft.height, 2);
    // Source pivots are in pixels, with y counted up from the bottom edge: the middle of a frame 3
    // wide is 1.5.
    EXPECT_EQ(tuft.pivotX, 1.5f);
    EXPECT_EQ(tuft.pivotY, 0);
    EXPECT_EQ(tuft.pixels[0], (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(tuft.pixels[1], (Rgba{0, 255, 0, 255}));
    // Pixels run row by row from the top, so index 4 in a frame 3 wide is row 1, column 1: the
    // "h", whose alpha 0x80 is 128.
    EXPECT_EQ(tuft.pixels[4], (Rgba{0, 255, 0, 128}));
    EXPECT_EQ(sheet.frames[1].pixels[0], (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(sheet.frames[1].pivotY, 1);
}

TEST(ArtSource, MistakesNameTheFileAndLine) {
    // Lines, rows and columns count from 1. A frame without rows is reported at its own "frame"
    // line, and a sheet without frames has no line to name.
    struct Case {
        const char* source;
        const char* expected;
    } cases[] = {
        {"palette\nx #ff0000\n\nframe a\nxx\nx\n", "t.txt:6: row 2 of frame 'a' is 1 wide, its first row is 2"},
        {"palette\nx #ff0000\n\nframe a\nxq\n", "t.txt:5: column 2: 'q' is not in the palette"},
        {"palette\nx #ff00\n", "t.txt:2: bad colour '#ff00'"},
        {"palette\nx #ff0000\nx #00ff00\n", "t.txt:3: palette key 'x' is given twice"},
        {"palette\nx #ff0000\n\nframe a\nx\n\nframe a\nx\n", "t.txt:7: frame 'a' is given twice"},
        {"palette\nx #ff0000\n\nframe a pivot 1\nx\n", "t.txt:4: expected 'pivot X Y'"},
        {"palette\nx #ff0000\n\nframe a/b\nx\n", "t.txt:4: expected 'frame NAME'"},
        {"palette\nx #ff0000\n", "t.txt: the sheet has no frames"},
        {"use-palette nowhere\n", "t.txt:1: no palette file 'nowhere.palette'"},
        {"pixels-per-unit 0\n", "t.txt:1: expected 'pixels-per-unit N'"},
        {"sprite a\n", "t.txt:1: unknown line 'sprite'"},
        {"frame a\n\nframe b\n", "t.txt:1: frame 'a' has no rows"},
    };
    for (const Case& c : cases) {
        art::SheetSource sheet;
        std::vector<std::string> errors;
        EXPECT_FALSE(art::parseSheet(c.source, "t.txt", basePalette(), sheet, errors)) << c.source;
        std::string all;
        for (const auto& e : errors) all += e + "\n";
        EXPECT_NE(all.find(c.expected), std::string::npos) << "expected: " << c.expected << "\ngot: " << all;
    }
}

TEST(SheetLayout, FramesDoNotOverlapAndTheirEdgesRepeatIntoTheBorder) {
    art::SheetSource sheet;
    std::vector<std::string> errors;
    ASSERT_TRUE(art::parseSheet(kTiny, "meadow.txt", basePalette(), sheet, errors));
    art::SheetImage img = art::layOut(sheet);
    ASSERT_EQ(img.placements.size(), 2u);
    const art::Placement& a = img.placements[0];
    const art::Placement& b = img.placements[1];
    // Each frame has a border one pixel wide. a.x + a.width is a's right border column and b.x - 1
    // is b's left one, so the extra 1 keeps the two borders from sharing a column. Being apart
    // along one axis is enough.
    bool apart = a.x + a.width + 1 < b.x || b.x + b.width + 1 < a.x || a.y + a.height + 1 < b.y || b.y + b.height + 1 < a.y;
    EXPECT_TRUE(apart);
    auto at = [&](int x, int y) { return img.pixels[static_cast<std::size_t>(y * img.width + x)]; };
    EXPECT_EQ(at(a.x + 1, a.y), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(at(a.x + 1, a.y - 1), (Rgba{0, 255, 0, 255}));   // the border above repeats the top row
    EXPECT_EQ(at(a.x + 3, a.y + 1), (Rgba{0, 255, 0, 255}));   // the border right repeats the last column
    // Placements hold pivots as fractions of the frame: 1.5 of 3 pixels across for tuft, 1 of 2 up
    // for stone.
    EXPECT_EQ(a.pivotX, 0.5f);
    EXPECT_EQ(b.pivotY, 0.5f);
}

TEST(ArtTool, TheBuildsToolWritesASheetTheGameDraws) {
    testing_support::TempFolder dir;
    std::filesystem::create_directories(dir.path + "/src");
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the tool starts.
    std::ofstream(dir.path + "/src/meadow.txt") << kTiny;
    std::ofstream(dir.path + "/src/base.palette") << kBase;
    std::string cmd = std::string(POCKET_ART_TOOL) + " --out " + dir.path + "/art " + dir.path + "/src/meadow.txt 2>" +
                      dir.path + "/err.txt";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << testing_support::readTextFile(dir.path + "/err.txt");

    host::ScreenImage png;
    std::string err;
    ASSERT_TRUE(host::readPngFile(dir.path + "/art/meadow.png", png, err)) << err;

    testing_support::TestApp t(testing_support::drawingApp(nullptr, 8, 8));
    t.app().assets().addRoot(dir.path);
    host::Picture tuft = host::findPicture(t.app(), "meadow/tuft", err);
    ASSERT_TRUE(tuft) << err;
    const host::PictureData& d = *tuft.data();
    EXPECT_EQ(d.image, "art/meadow.png");
    // d.x and d.y are the frame's corner within the sheet image, so these two pixels are the "g"
    // of the top row and the first "g" of the second.
    EXPECT_EQ(png.at(d.x + 1, d.y), testing_support::rgb(0x00ff00));
    EXPECT_EQ(png.at(d.x + 0, d.y + 1), testing_support::rgb(0x00ff00));
}

TEST(ArtTool, ABadSourceFailsTheBuildWithItsLine) {
    testing_support::TempFolder dir;
    std::ofstream(dir.path + "/bad.txt") << "palette\nx #ff0000\n\nframe a\nxy\n";
    std::string cmd = std::string(POCKET_ART_TOOL) + " --out " + dir.path + "/art " + dir.path + "/bad.txt 2>" +
                      dir.path + "/err.txt";
    int rc = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code, so it has to be unpacked. Asking for
    // exactly 1 also tells the tool's own failure from the shell's 127 for a command not found.
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 1);
    EXPECT_NE(testing_support::readTextFile(dir.path + "/err.txt").find("bad.txt:5: column 2: 'y' is not in the palette"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(dir.path + "/art/bad.png"));
}

}  // namespace
