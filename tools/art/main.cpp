// pocket-art: turns pixel-art sources (assets/art/*.txt) into PNG sheets and the picture
// index the game loads. Run by the build; see assets/art/README.md for the format.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ArtSource.h"
#include "SheetLayout.h"
#include "SheetWriter.h"

namespace {

// An empty file gives an empty string; only one that cannot be opened gives nothing. Bytes stay as
// they are, and the parser deals with carriage returns.
std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Status 2 marks a wrong call, apart from 1 for sources that failed.
int usage() {
    std::fprintf(stderr, "usage: pocket-art --out DIR SOURCE.txt...\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string outDir;
    std::vector<std::string> sources;
    // An `--out` in last place has no value and falls through to the usage message. When it is
    // given twice, the later folder counts.
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--out" && i + 1 < argc)
            outDir = argv[++i];
        else if (!a.empty() && a[0] == '-')
            return usage();
        else
            sources.push_back(a);
    }
    if (outDir.empty() || sources.empty()) return usage();
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);

    int failed = 0;
    // A source that fails is counted and the loop goes on, so one run reports the problems of all
    // sources.
    for (const auto& file : sources) {
        auto text = readFile(file);
        if (!text) {
            std::fprintf(stderr, "%s: cannot read the file\n", file.c_str());
            ++failed;
            continue;
        }
        // Palettes are looked up next to the source that names them. For a bare file name the
        // folder is empty, and no slash may be put in front, or the path would start at the root.
        std::string folder = std::filesystem::path(file).parent_path().string();
        art::PaletteReader palettes = [&](const std::string& name) {
            return readFile((folder.empty() ? std::string() : folder + "/") + name + ".palette");
        };
        art::SheetSource sheet;
        std::vector<std::string> errors;
        if (!art::parseSheet(*text, file, palettes, sheet, errors)) {
            for (const auto& e : errors) std::fprintf(stderr, "%s\n", e.c_str());
            ++failed;
            continue;
        }
        std::string error;
        if (!art::writeSheet(sheet, art::layOut(sheet), outDir, error)) {
            std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
            ++failed;
        }
    }
    return failed ? 1 : 0;
}
