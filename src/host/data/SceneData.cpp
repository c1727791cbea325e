/*
 * Joins the catalog, the builder and the app: a name is looked up as a parsed description, built
 * into objects, and let into the game only if the build had no errors. A scene waits in a
 * BuiltScene until it is committed, while a template instance joins at once. Failures are logged
 * and returned as null.
 */
#include "host/data/SceneData.h"

#include "host/core/App.h"
#include "host/data/InstallationConfig.h"
#include "host/data/SceneBuilder.h"

namespace host {

namespace {

// A built scene waiting to join the game; thrown away unless committed.
class BuiltScene : public SceneSource::Build {
public:
    explicit BuiltScene(std::unique_ptr<SceneBuilder> builder) : builder_(std::move(builder)) {}
    const std::vector<Object*>& made() const override { return builder_->made(); }
    void commit() override { builder_->finish(); }

private:
    std::unique_ptr<SceneBuilder> builder_;
};

void logAll(App& app, const std::vector<std::string>& errors) {
    for (const auto& e : errors) app.log().error(e);
}

}  // namespace

SceneData::SceneData(App& app) : app_(app), catalog_(app.assets()) {}

// Extensions run after the scene's own objects exist and before bind(), so scene values can refer
// to objects an extension adds. The result of bind() is not needed, as callers read the builder's
// errors.
void SceneData::build(SceneBuilder& builder, const SceneSpec& scene) const {
    for (const auto& o : scene.objects) builder.makeSceneObject(o, scene.file);
    for (const auto& ext : extensions_) ext(builder, scene);
    if (!scene.map.empty() && extensions_.empty()) builder.addError(scene.file + ": 'map': this build cannot load maps");
    builder.bind();
}

std::unique_ptr<SceneSource::Build> SceneData::buildScene(std::string_view name) {
    std::vector<std::string> errors;
    const SceneSpec* scene = catalog_.scene(name, errors);
    if (!scene) {
        logAll(app_, errors);
        return nullptr;
    }
    auto builder = std::make_unique<SceneBuilder>(app_);
    build(*builder, *scene);
    if (!builder->errors().empty()) {
        logAll(app_, builder->errors());
        return nullptr;  // the builder throws its objects away
    }
    logAll(app_, builder->warnings());
    return std::make_unique<BuiltScene>(std::move(builder));
}

Object* SceneData::instantiate(std::string_view templateName, Vec3 position, Object* parent) {
    SceneBuilder b(app_);
    Object* o = b.makeTemplate(templateName, position, DataCatalog::templateFile(templateName), "instance", parent);
    if (!o || !b.bind()) {
        logAll(app_, b.errors());
        b.discard();
        return nullptr;
    }
    logAll(app_, b.warnings());
    // Without this the local builder's destructor would destroy the new objects on return.
    b.finish();
    return o;
}

SceneData& installData(App& app) {
    std::vector<std::string> errors;
    // Runs before the service is made, so its problems wait in a local list and are handed over
    // afterwards.
    loadInstallationConfig(app, errors);
    auto& data = app.addService<SceneData>(app);
    for (auto& e : errors) data.addConfigError(std::move(e));
    app.setSceneSource(&data);
    return data;
}

SceneData& sceneData(App& app) {
    SceneData* d = app.service<SceneData>();
    if (!d) {
        // A programming error in whoever made the app, not bad data.
        app.log().error("the app has no scene data: installData(app) must run first");
        std::abort();
    }
    return *d;
}

}  // namespace host
