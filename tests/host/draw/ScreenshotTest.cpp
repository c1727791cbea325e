#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "host/draw/ImageFile.h"
#include "support/DrawTestKit.h"

namespace {

// The demo scene's frame 59 as the software renderer draws it. After a deliberate change
// to the demo or its art, run this test with POCKET_UPDATE_REFERENCE=1 to write a new
// reference, look at it, and commit it.
const std::string kReference = std::string(POCKET_TEST_FIXTURES) + "/draw/demo-frame59.png";

TEST(Screenshot, TheDemoSceneLooksAsItDid) {
    testing_support::TempFolder dir;
    std::string shot = dir.path + "/shot.png";
    std::string cmd = std::string(POCKET_PROGRAM) + " --headless --scene Demo --frames 60 --dt 0.0166667 --seed 1" +
                      " --screenshot 59:" + shot + " --data-dir " + dir.path + " --log " + dir.path + "/log.txt" +
                      " > " + dir.path + "/out.txt 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << testing_support::readTextFile(dir.path + "/out.txt");
    EXPECT_NE(testing_support::readTextFile(dir.path + "/log.txt").find("drawing with the software renderer"), std::string::npos);

    host::ScreenImage got, want;
    std::string err;
    ASSERT_TRUE(host::readPngFile(shot, got, err)) << err;
    if (std::getenv("POCKET_UPDATE_REFERENCE")) {
        std::filesystem::create_directories(std::filesystem::path(kReference).parent_path());
        ASSERT_TRUE(host::writePngFile(kReference, got, err)) << err;
    }
    ASSERT_TRUE(host::readPngFile(kReference, want, err)) << err;
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    // Small differences in blending between library versions are allowed; a moved or
    // missing sprite is not.
    std::size_t off = 0;
    for (int y = 0; y < got.height; ++y)
        for (int x = 0; x < got.width; ++x) {
            host::ScreenImage::Pixel a = got.at(x, y), b = want.at(x, y);
            if (std::abs(a.r - b.r) > 6 || std::abs(a.g - b.g) > 6 || std::abs(a.b - b.b) > 6) ++off;
        }
    EXPECT_LE(off, static_cast<std::size_t>(got.width * got.height / 1000)) << off << " pixels differ from " << kReference;
}

}  // namespace
