#include <gtest/gtest.h>

#include <string>

#include "host/ui/FontCheck.h"
#include "support/RunProgram.h"

namespace {

std::string shippedFont() {
    return testing_support::readFile(std::string(POCKET_TEST_ASSETS) + "/fonts/ronin.ttf");
}

}  // namespace

// The font library opens all of these and draws their lost glyphs as nothing; the check
// must name each, and pass the whole file.
TEST(FontCheck, AFontCutShortOrDamagedIsNamedAndAWholeOnePasses) {
    const std::string font = shippedFont();
    ASSERT_GT(font.size(), 6000u);
    struct Case {
        const char* what;
        std::string bytes;
        const char* says;  // null: fine
    };
    std::string flipped = font;
    flipped[4000] = static_cast<char>(flipped[4000] ^ 0x5a);  // inside the glyph outlines
    std::string otherTag = font;
    otherTag.replace(0, 4, "wOFF");
    const std::vector<Case> cases = {
        {"the whole font", font, nullptr},
        // Tables are padded to whole 4-byte words: four bytes less always cuts into the last one.
        {"one word short", font.substr(0, font.size() - 4), "the file is cut short: table '"},
        {"cut in half", font.substr(0, font.size() / 2), "the file is cut short"},
        {"cut in the table directory", font.substr(0, 40), "ends inside the font's table directory"},
        {"a few bytes", font.substr(0, 5), "too short for a font"},
        {"a byte changed", flipped, "is damaged (its checksum does not match)"},
        {"a web font", otherTag, "not a TrueType or OpenType font"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string problem = host::fontFileProblem(c.bytes);
        if (!c.says)
            EXPECT_EQ(problem, "");
        else
            EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
}
