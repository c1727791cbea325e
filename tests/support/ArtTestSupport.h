#pragma once
#include <optional>
#include <string>

#include "ArtSource.h"
#include "host/draw/DrawSetup.h"
#include "support/DrawTestKit.h"
#include "support/TestApp.h"

namespace testing_support {

// A headless app with the drawing service over the game's own assets: the sheets the
// build drew from assets/art and the files of assets/animations.
inline TestApp::Options gameArtApp(float frameTime = 1.0f / 60.0f) {
    TestApp::Options o;
    o.frameTime = frameTime;
    o.setup = [](host::App& app) {
        host::DrawOptions d;
        d.window = nullptr;
        d.width = 64;
        d.height = 36;
        host::installDrawing(app, d);
    };
    return o;
}

inline std::string gameArtFolder() { return std::string(POCKET_TEST_ASSETS) + "/art"; }

// One of the game's art sources read with the art tool's own reader; false (with the
// reasons in `errors`) when it does not parse.
inline bool readGameSheet(const std::string& sheet, art::SheetSource& out, std::vector<std::string>& errors) {
    std::string folder = gameArtFolder();
    art::PaletteReader palettes = [folder](const std::string& name) -> std::optional<std::string> {
        std::string text = readTextFile(folder + "/" + name + ".palette");
        if (text.empty()) return std::nullopt;
        return text;
    };
    return art::parseSheet(readTextFile(folder + "/" + sheet + ".txt"), sheet + ".txt", palettes, out, errors);
}

}  // namespace testing_support
