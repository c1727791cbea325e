#include <gtest/gtest.h>

#include <filesystem>

#include "host/core/Assets.h"
#include "host/draw/ImageFile.h"
#include "support/RunProgram.h"

namespace {

host::ScreenImage smallPicture() {
    host::ScreenImage img;
    img.width = 64;
    img.height = 32;
    img.rgb.resize(64 * 32 * 3);
    for (std::size_t i = 0; i < img.rgb.size(); ++i) img.rgb[i] = static_cast<std::uint8_t>(i * 37);
    return img;
}

}  // namespace

// On a full disk the bytes wait in a buffer and only the close fails; the picture once came
// out as "saved" and 0 bytes long.
TEST(ImageFile, AWriteThatFailsAnywhereIsAFailure) {
    std::string dir = testing_support::makeTempFolder();
    struct Case {
        std::string path;
        const char* says;  // null: written
    };
    for (const Case& c : {Case{dir + "/shot.png", nullptr}, Case{"/dev/full", "No space left on device"},
                          Case{dir + "/no/such/folder/shot.png", "No such file or directory"},
                          Case{dir, "Is a directory"}}) {
        SCOPED_TRACE(c.path);
        std::string err;
        bool ok = host::writePngFile(c.path, smallPicture(), err);
        if (!c.says) {
            ASSERT_TRUE(ok) << err;
            host::ScreenImage back;
            ASSERT_TRUE(host::readPngFile(c.path, back, err)) << err;
            EXPECT_EQ(back.rgb, smallPicture().rgb);
            continue;
        }
        EXPECT_FALSE(ok);
        EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
    testing_support::removeFolder(dir);
}

// The data check decodes each picture; a header alone (all that finding one reads) does not
// show a file cut short.
TEST(ImageFile, TheCheckNamesEveryPictureThatDoesNotDecode) {
    std::string dir = testing_support::makeTempFolder();
    std::string err;
    ASSERT_TRUE(host::writePngFile(dir + "/whole.png", smallPicture(), err)) << err;
    std::string png = testing_support::readFile(dir + "/whole.png");
    testing_support::writeFile(dir + "/deep/er/cut.png", png.substr(0, png.size() - 20));
    testing_support::writeFile(dir + "/text.png", "not a picture");
    testing_support::writeFile(dir + "/notes.txt", "not a picture, and not named as one");
    auto problems = host::checkPictureFiles(host::Assets({dir}));
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].rfind("deep/er/cut.png: the picture does not decode", 0), 0u) << problems[0];
    EXPECT_EQ(problems[1].rfind("text.png: the picture does not decode", 0), 0u) << problems[1];
    testing_support::removeFolder(dir);
}
