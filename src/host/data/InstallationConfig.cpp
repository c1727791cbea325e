#include "host/data/InstallationConfig.h"

#include <algorithm>

#include "host/core/App.h"
#include "host/data/Json.h"

namespace host {

namespace {

// Reads and parses one JSON file of the assets; false (and `error` says why) if it fails.
bool readAssetJson(App& app, const char* file, DataValue& out, std::string& error) {
    auto text = app.assets().read(file, error);
    return text && parseJson(*text, out, error);
}

}  // namespace

void loadInstallationConfig(App& app, std::vector<std::string>& errors) {
    auto report = [&](std::string e) {
        app.log().error(e);
        errors.push_back(std::move(e));
    };
    std::string err;
    if (app.assets().exists("config/settings.json")) {
        DataValue v;
        if (readAssetJson(app, "config/settings.json", v, err))
            app.settings().merge(v);
        else
            report("config/settings.json: " + err);
    }
    if (!app.options().dataDir.empty()) {
        // The board of the score service that ./play.sh runs beside the game, then the
        // player's own settings, which win over it.
        for (const char* name : {"/local-board.json", "/settings.json"}) {
            std::string local = app.options().dataDir + name;
            std::string missing;
            if (auto text = readWholeFile(local, missing)) {
                DataValue v;
                if (parseJson(*text, v, err))
                    app.settings().merge(v);
                else
                    report(local + ": " + err);
            }
        }
    }
    if (app.assets().exists("config/layers.json")) {
        DataValue v;
        if (!readAssetJson(app, "config/layers.json", v, err))
            report("config/layers.json: " + err);
        else if (std::string e = app.layers().load(v); !e.empty())
            report("config/layers.json: " + e);
    }
    if (const DataValue* cap = app.settings().raw("log.maxFileBytes")) {
        if (cap->isNumber() && cap->asNumber() >= 1)
            app.log().setMaxFileBytes(static_cast<std::uint64_t>(std::min(cap->asNumber(), 1e15)));
        else
            report("settings: log.maxFileBytes must be a number of bytes above 0, got " + cap->describe() + "; using " +
                   std::to_string(app.log().maxFileBytes()));
    }
    app.setPhysicsStep(static_cast<float>(app.settings().number("physics.step", app.options().physicsStep)));
    double maxSteps = app.settings().number("physics.maxStepsPerFrame", app.options().maxPhysicsStepsPerFrame);
    app.setMaxPhysicsStepsPerFrame(std::max(1, static_cast<int>(maxSteps)));
}

}  // namespace host
