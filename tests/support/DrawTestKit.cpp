/*
 * Turns text art sources into sheets under a temporary asset root, sets up a windowless app over
 * that root, and reads its screen back for pixel checks. The options carry only the folder's path,
 * so an ArtFolder must stay alive while an app still loads from it. The service that drawOf and
 * screenOf reach for is installed by the setup step in the options.
 */
#include "support/DrawTestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ArtSource.h"
#include "SheetLayout.h"
#include "SheetWriter.h"
#include "host/draw/DrawSetup.h"

namespace testing_support {

ArtFolder::ArtFolder(const std::vector<std::pair<std::string, std::string>>& sheets) {
    char pattern[] = "/tmp/pocket-art-XXXXXX";
    if (char* d = mkdtemp(pattern)) root_ = d;
    std::filesystem::create_directories(root_ + "/art");
    for (const auto& [name, source] : sheets) {
        art::SheetSource sheet;
        // A sheet that does not parse is skipped with its reasons kept in errors_, so the
        // remaining sheets are still written.
        if (!art::parseSheet(source, name + ".txt", nullptr, sheet, errors_)) continue;
        std::string err;
        if (!art::writeSheet(sheet, art::layOut(sheet), root_ + "/art", err)) errors_.push_back(err);
    }
}

ArtFolder::~ArtFolder() {
    std::error_code ec;
    if (!root_.empty()) std::filesystem::remove_all(root_, ec);
}

TestApp::Options drawingApp(const ArtFolder* art, int width, int height, host::DrawOptions options) {
    TestApp::Options o;
    o.gameAssets = false;
    if (art) o.extraAssetRoots.push_back(art->root());
    // These three replace whatever the caller put in options; its other fields pass through.
    options.window = nullptr;
    options.width = width;
    options.height = height;
    o.setup = [options](host::App& app) { host::installDrawing(app, options); };
    return o;
}

host::Draw& drawOf(TestApp& t) { return *t.app().service<host::Draw>(); }

int pixelsOffTheArtGrid(const host::ScreenImage& img, int scale) {
    int off = 0;
    // With a scale of 4, pixel (6, 9) is compared with (4, 8), the corner of its block. The scale
    // must not be zero.
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x)
            if (!(img.at(x, y) == img.at(x - x % scale, y - y % scale))) ++off;
    return off;
}

host::ScreenImage screenOf(TestApp& t) {
    host::ScreenImage img;
    std::string err;
    if (!drawOf(t).readScreen(img, err)) ADD_FAILURE() << "cannot read the screen: " << err;
    return img;
}

host::ScreenImage::Pixel rgb(unsigned hex) {
    // Each cast keeps the low eight bits, so 0x12a4ff gives 0x12, 0xa4 and 0xff.
    return {static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8), static_cast<std::uint8_t>(hex)};
}

TempFolder::TempFolder() {
    char pattern[] = "/tmp/pocket-draw-XXXXXX";
    if (char* d = mkdtemp(pattern)) path = d;
}

TempFolder::~TempFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
}

std::string readTextFile(const std::string& path) {
    // A file that cannot be opened reads as an empty string, which readGameSheet takes to mean
    // there is no such palette.
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string errorText(const TestApp& t) {
    std::string all;
    for (const auto& e : t.errors()) all += e + "\n";
    return all;
}

}  // namespace testing_support
