#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/SceneSource.h"
#include "host/core/Service.h"
#include "host/data/DataCatalog.h"

namespace host {

class App;
class SceneBuilder;

// The game's data as the app sees it: scenes and templates read from their files (or
// given as text), built into objects by a SceneBuilder, with extensions that add to a
// scene as it is built (the map loader draws the level from the scene's Tiled map).
class SceneData : public Service, public SceneSource {
public:
    explicit SceneData(App& app);

    DataCatalog& catalog() { return catalog_; }

    // Extensions report problems through the builder's errors.
    using Extension = std::function<void(SceneBuilder&, const SceneSpec&)>;
    void addExtension(Extension ext) { extensions_.push_back(std::move(ext)); }
    // Makes a scene's objects (extensions included) and applies their values, without
    // letting them join the game; the builder's errors say what failed.
    void build(SceneBuilder& builder, const SceneSpec& scene) const;

    // Problems with the installation's config files, found when the data was installed.
    const std::vector<std::string>& configErrors() const { return configErrors_; }
    void addConfigError(std::string e) { configErrors_.push_back(std::move(e)); }

    bool sceneExists(std::string_view name) override { return catalog_.sceneExists(name); }
    std::unique_ptr<Build> buildScene(std::string_view name) override;
    Object* instantiate(std::string_view templateName, Vec3 position, Object* parent) override;
    const std::vector<std::string>& buildOrder() override { return catalog_.buildOrder(); }
    void putScene(std::string name, std::string json) override { catalog_.putScene(std::move(name), std::move(json)); }

private:
    App& app_;
    DataCatalog catalog_;
    std::vector<Extension> extensions_;
    std::vector<std::string> configErrors_;
};

// Reads the installation's settings and layers (assets/config, then the profile folder's
// settings.json) into the app and gives it its scene data. Every app calls this first,
// before any service is added: services read their settings when they are made.
SceneData& installData(App& app);
// The app's scene data; installData must have run.
SceneData& sceneData(App& app);
inline DataCatalog& dataCatalog(App& app) { return sceneData(app).catalog(); }

}  // namespace host
