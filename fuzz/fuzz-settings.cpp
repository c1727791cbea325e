// The settings: the installation's config/settings.json, the data folder's local-board.json
// and settings.json over it, read as the game starts, then taken by the services that
// read their own values from them (physics, routes, the web client, the stand-in ads).
#include <string>

#include "FuzzApp.h"
#include "host/ads/StandInAdProvider.h"
#include "host/data/SceneData.h"
#include "host/http/Http.h"
#include "host/physics/Physics.h"
#include "host/routes/Routes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Input: installation settings, NUL, the data folder's settings, NUL, its local board.
    auto [installed, player, board] = fuzzing::splitAtNul<3>(fuzzing::asText(data, size));
    const std::string& root = fuzzing::scratchFolder();
    fuzzing::writeFile(root + "/assets/config/settings.json", installed);
    fuzzing::writeFile(root + "/data/settings.json", player);
    fuzzing::writeFile(root + "/data/local-board.json", board);

    // A fresh app each time: settings only ever add up within one.
    host::AppOptions o;
    o.assetRoots = {root + "/assets"};
    o.dataDir = root + "/data";
    o.logLines = 64;
    host::App app(o);
    host::installData(app);
    host::installPhysics(app);
    app.addService<host::Routes>(app);
    app.addService<host::Http>(app);
    (void)host::StandInAdProvider::optionsFrom(app.settings());
    return 0;
}
