#include "host/data/InstallationConfig.h"

#include <filesystem>

#include "host/core/App.h"
#include "host/data/Json.h"

namespace host {

namespace {

// Reads and parses one JSON file of the assets; false (and `error` says why) if it fails.
bool readAssetJson(App& app, const char* file, DataValue& out, std::string& error) {
    auto text = app.assets().read(file, error);
    return text && parseJson(*text, out, error);
}

// The asset folders look only for files; a folder in a file's place would pass for no file.
std::string folderInPlaceOf(App& app, const char* file) {
    for (const auto& root : app.assets().roots()) {
        std::error_code ec;
        std::string path = root + "/" + file;
        if (std::filesystem::is_directory(path, ec)) return path;
    }
    return {};
}

}  // namespace

void loadInstallationConfig(App& app, std::vector<std::string>& errors) {
    auto report = [&](std::string e) {
        app.log().error(e);
        errors.push_back(std::move(e));
    };
    auto merge = [&](const DataValue& v, const std::string& origin) {
        for (auto& e : app.settings().merge(v, origin)) report(std::move(e));
    };
    std::string err;
    for (const char* file : {"config/settings.json", "config/layers.json"})
        if (!app.assets().exists(file))
            if (std::string folder = folderInPlaceOf(app, file); !folder.empty())
                report(std::string(file) + ": " + folder + " is a folder, not a file");
    if (app.assets().exists("config/settings.json")) {
        DataValue v;
        if (readAssetJson(app, "config/settings.json", v, err))
            merge(v, "config/settings.json");
        else
            report("config/settings.json: " + err);
    }
    if (!app.options().dataDir.empty()) {
        // The board of the score service that ./play.sh runs beside the game, then the
        // player's own settings, which win over it. Neither has to be there, but one that
        // is there and cannot be read (a folder of that name, no permission) is said.
        for (const char* name : {"/local-board.json", "/settings.json"}) {
            std::string local = app.options().dataDir + name;
            std::error_code ec;
            if (!std::filesystem::exists(local, ec)) continue;
            DataValue v;
            auto text = readWholeFile(local, err);  // the error names the file
            if (!text)
                report(err);
            else if (parseJson(*text, v, err))
                merge(v, local);
            else
                report(local + ": " + err);
        }
    }
    if (app.assets().exists("config/layers.json")) {
        DataValue v;
        if (!readAssetJson(app, "config/layers.json", v, err))
            report("config/layers.json: " + err);
        else if (std::string e = app.layers().load(v); !e.empty())
            report("config/layers.json: " + e);
    }
    // The settings' rules keep these within what the game runs with.
    const Settings& s = app.settings();
    app.log().setMaxFileBytes(
        static_cast<std::uint64_t>(s.number("log.maxFileBytes", static_cast<double>(app.log().maxFileBytes()))));
    app.setPhysicsStep(static_cast<float>(s.number("physics.step", app.options().physicsStep)));
    app.setMaxPhysicsStepsPerFrame(
        static_cast<int>(s.number("physics.maxStepsPerFrame", app.options().maxPhysicsStepsPerFrame)));
}

}  // namespace host
