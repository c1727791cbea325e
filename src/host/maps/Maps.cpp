/*
 * Reads maps on demand, keeps each result with its errors, and builds the map a scene names
 * through an extension of the scene data. Texts put in memory stand in for asset files of the same
 * path, both for a map and for the files it refers to.
 */
#include "host/maps/Maps.h"

#include "host/core/App.h"
#include "host/data/Json.h"
#include "host/data/SceneBuilder.h"
#include "host/data/SceneData.h"
#include "host/draw/Picture.h"
#include "host/maps/MapBuilder.h"
#include "host/maps/TiledMapReader.h"

namespace host {

// Clearing the cache destroys the maps in it, so pointers that map() returned earlier must not be
// used after this call.
void Maps::putFile(std::string path, std::string text) {
    memory_[std::move(path)] = std::move(text);
    // A map read before may have used the file.
    cache_.clear();
}

bool Maps::readJson(const std::string& path, DataValue& out, std::string& error) const {
    std::string text;
    if (auto it = memory_.find(path); it != memory_.end()) {
        text = it->second;
    } else if (auto bytes = app_.assets().read(path, error)) {
        text = std::move(*bytes);
    } else {
        return false;
    }
    std::string why;
    if (!parseJson(text, out, why)) {
        error = "not valid JSON: " + why;
        return false;
    }
    return true;
}

const TiledMap* Maps::map(const std::string& file, std::vector<std::string>& errors) {
    auto it = cache_.find(file);
    if (it == cache_.end()) {
        // Failures are cached as well: asking again repeats the same errors without another read,
        // until putFile() clears them.
        Entry e;
        DataValue json;
        std::string error;
        if (!readJson(file, json, error)) {
            e.errors.push_back(file + ": " + error);
        } else {
            TiledMapSources sources;
            // Going through the same readJson() lets files the map refers to come from memory too.
            sources.readJson = [this](const std::string& p, DataValue& out, std::string& err) { return readJson(p, out, err); };
            sources.imageSize = [this](const std::string& p, int& w, int& h, std::string& err) {
                // The comparison is case-sensitive, so "a.PNG" is refused.
                if (p.size() < 4 || p.compare(p.size() - 4, 4, ".png") != 0) {
                    err = "the game reads PNG images only";
                    return false;
                }
                Picture picture = findPicture(app_, p, err);
                w = picture.width();
                h = picture.height();
                return static_cast<bool>(picture);
            };
            auto m = std::make_unique<TiledMap>();
            // When reading fails the entry keeps a null map beside its errors.
            if (readTiledMap(json, file, sources, *m, e.errors)) e.map = std::move(m);
        }
        it = cache_.emplace(file, std::move(e)).first;
    }
    errors.insert(errors.end(), it->second.errors.begin(), it->second.errors.end());
    return it->second.map.get();
}

void Maps::addToScene(SceneBuilder& builder, const SceneSpec& scene) {
    if (scene.map.empty()) return;
    std::vector<std::string> errors;
    const TiledMap* m = map(scene.map, errors);
    for (auto& e : errors) builder.addError(std::move(e));
    if (!m) {
        builder.addError(scene.file + ": 'map': " + scene.map + " cannot be used");
        return;
    }
    // Counted after the reading errors were added, so the closing message appears only when
    // building adds some of its own.
    std::size_t before = builder.errors().size();
    MapBuilder(builder, *m).build();
    if (builder.errors().size() != before) builder.addError(scene.file + ": 'map': " + scene.map + " cannot be used");
}

Maps& installMaps(App& app) {
    // Returning the existing service keeps the extension from being registered twice, which would
    // build each map twice.
    if (Maps* m = app.service<Maps>()) return *m;
    Maps& maps = app.addService<Maps>(app);
    sceneData(app).addExtension([&maps](SceneBuilder& b, const SceneSpec& s) { maps.addToScene(b, s); });
    return maps;
}

}  // namespace host
