#include "FuzzApp.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "game/GameClasses.h"
#include "host/data/SceneData.h"
#include "host/draw/PictureCatalog.h"
#include "host/maps/Maps.h"
#include "host/platform/HostSetup.h"

namespace fuzzing {

host::AppOptions checkOptions() {
    host::AppOptions o;
    o.assetRoots = {POCKET_SOURCE_ASSETS, POCKET_GENERATED_ASSETS};
    o.registerClasses = [](host::ClassRegistry& r) {
        host::registerHostClasses(r);
        game::registerGameClasses(r);
    };
    // Only the newest few lines: a long run must not fill the memory with its messages.
    o.logLines = 64;
    return o;
}

std::unique_ptr<host::App> makeCheckApp() {
    auto app = std::make_unique<host::App>(checkOptions());
    host::installData(*app);
    host::installMaps(*app);
    // The check reads a sheet's index afresh for every picture named; kept here, as the
    // drawing service keeps it in a game, so each input costs what is new in it.
    static host::PictureCatalog pictures(app->assets());
    app->exposeService<host::PictureCatalog>(pictures);
    return app;
}

namespace {
struct Scratch {
    std::string path;
    Scratch() {
        // In memory when the system has it: files rewritten thousands of times a second
        // would keep a disk busy flushing.
        std::error_code ec;
        std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "pocket-fuzz-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data())) path = made;
        else std::abort();
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};
}  // namespace

const std::string& scratchFolder() {
    static Scratch scratch;
    return scratch.path;
}

void writeFile(const std::string& path, std::string_view text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out) std::abort();
}

}  // namespace fuzzing
