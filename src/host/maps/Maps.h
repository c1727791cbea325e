#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Service.h"
#include "host/maps/TiledMap.h"

namespace host {

class App;
class SceneBuilder;
struct SceneSpec;

// Levels drawn in the Tiled editor. A scene that names a map ("map": "maps/level.tmj")
// gets the map's objects when it is built (see MapBuilder for what becomes what); a map
// that cannot be used is a data error and the scene is not entered. Each map file is read
// once per app, broken or not.
class Maps : public Service {
public:
    explicit Maps(App& app) : app_(app) {}

    // A file held in memory under an asset path, which wins over the asset folders (tests
    // and tools give maps and tile sets this way).
    void putFile(std::string path, std::string text);
    // The map at an asset path; null, with the reasons appended to `errors`, when it cannot
    // be used.
    const TiledMap* map(const std::string& file, std::vector<std::string>& errors);
    // The scene extension: adds the scene's map to the scene being built.
    void addToScene(SceneBuilder& builder, const SceneSpec& scene);

private:
    struct Entry {
        std::unique_ptr<TiledMap> map;  // null when broken
        std::vector<std::string> errors;
    };
    bool readJson(const std::string& path, DataValue& out, std::string& error) const;

    App& app_;
    std::map<std::string, std::string, std::less<>> memory_;
    std::map<std::string, Entry, std::less<>> cache_;
};

// Adds the map service and its scene extension to `app`, once; the running game, tests and
// the data check all build their scenes' maps through it.
Maps& installMaps(App& app);

}  // namespace host
