#pragma once
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/draw/Draw.h"
#include "support/TestApp.h"

namespace testing_support {

// A temporary asset root holding sheets made from art sources (the art tool's text
// format) for one test; removed with it.
class ArtFolder {
public:
    // Each entry: the sheet's name and its source text.
    explicit ArtFolder(const std::vector<std::pair<std::string, std::string>>& sheets);
    ~ArtFolder();
    ArtFolder(const ArtFolder&) = delete;
    ArtFolder& operator=(const ArtFolder&) = delete;
    const std::string& root() const { return root_; }
    // Problems the art tool found in the sources (a test asserts there are none).
    const std::vector<std::string>& errors() const { return errors_; }

private:
    std::string root_;
    std::vector<std::string> errors_;
};

// A headless app with the drawing service on a `width` x `height` software screen, the
// test's art and in-memory scenes only.
TestApp::Options drawingApp(const ArtFolder* art, int width, int height, host::DrawOptions options = {});

host::Draw& drawOf(TestApp& t);
// The last frame; an empty picture (and a test failure) when it cannot be read.
host::ScreenImage screenOf(TestApp& t);
// How many pixels differ from the top-left pixel of their art pixel, on a screen whose art
// pixels are `scale` x `scale` from its top-left corner: 0 when everything drawn sits on
// the art's grid.
int pixelsOffTheArtGrid(const host::ScreenImage& img, int scale);

// Pixel values for readable comparisons.
host::ScreenImage::Pixel rgb(unsigned hex);

// A folder under /tmp for one test, removed with it.
struct TempFolder {
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    std::string path;
};

std::string readTextFile(const std::string& path);
// The app's logged errors, one a line, for finding a message in them.
std::string errorText(const TestApp& t);

}  // namespace testing_support

namespace host {
inline void PrintTo(const ScreenImage::Pixel& p, std::ostream* os) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", p.r, p.g, p.b);
    *os << buf;
}
}  // namespace host
