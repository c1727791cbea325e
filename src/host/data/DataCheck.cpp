/*
 * Builds each scene and template the catalog can find, throws each build away, and returns the
 * messages in the order they were met. Problems with the build order and the installation's config
 * come first, then scenes, then templates. Nothing built here joins the game, because finish() is
 * not called. The app's scene data must be installed beforehand, since sceneData() aborts without
 * it.
 */
#include "host/data/DataCheck.h"

#include <set>

#include "host/core/App.h"
#include "host/data/DataCatalog.h"
#include "host/data/SceneBuilder.h"
#include "host/data/SceneData.h"

namespace host {

std::vector<std::string> checkAllData(App& app) {
    std::vector<std::string> errors;
    SceneData& data = sceneData(app);
    DataCatalog& cat = data.catalog();
    const auto& order = cat.buildOrder();
    for (const auto& e : cat.buildOrderErrors()) errors.push_back(e);
    if (order.empty() && cat.buildOrderErrors().empty()) errors.push_back("scenes/build.json: no scenes listed");
    for (const auto& e : data.configErrors()) errors.push_back(e);

    std::set<std::string> scenes(order.begin(), order.end());
    for (const auto& f : app.assets().list("scenes", ".json"))
        if (f != "build.json") scenes.insert(f.substr(0, f.size() - 5));
    for (const auto& name : order)
        if (!cat.sceneExists(name)) errors.push_back("scenes/build.json: scene '" + name + "' has no file");

    for (const auto& name : scenes) {
        // A listed scene without a file was reported just above, so it is not loaded here.
        if (!cat.sceneExists(name)) continue;
        std::vector<std::string> errs;
        const SceneSpec* desc = cat.scene(name, errs);
        if (desc) {
            SceneBuilder b(app);
            data.build(b, *desc);
            errs.insert(errs.end(), b.errors().begin(), b.errors().end());
            errs.insert(errs.end(), b.warnings().begin(), b.warnings().end());
            b.discard();
        }
        errors.insert(errors.end(), errs.begin(), errs.end());
    }

    for (const auto& name : cat.templateNames()) {
        std::vector<std::string> errs;
        SceneBuilder b(app);
        if (b.makeTemplate(name, {}, DataCatalog::templateFile(name), "root")) b.bind();
        errs.insert(errs.end(), b.errors().begin(), b.errors().end());
        errs.insert(errs.end(), b.warnings().begin(), b.warnings().end());
        b.discard();
        errors.insert(errors.end(), errs.begin(), errs.end());
    }

    // One problem can be reached from several scenes; report it once.
    std::vector<std::string> unique;
    std::set<std::string> seen;
    // insert() copies the text and tells whether it was new, so moving e afterwards leaves the set
    // intact and the first report keeps its place.
    for (auto& e : errors)
        if (seen.insert(e).second) unique.push_back(std::move(e));
    return unique;
}

}  // namespace host
