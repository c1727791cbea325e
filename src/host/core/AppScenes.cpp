// The app's scene changes: which scene is loaded, when, and what happens to the old one.
// The objects themselves come from the scene source (the data module).
#include <algorithm>
#include <unordered_set>

#include "host/core/App.h"
#include "host/core/SceneSource.h"

namespace host {

namespace {
// Static, so buildOrder can return a reference even without a scene source.
const std::vector<std::string>& noScenes() {
    static const std::vector<std::string> none;
    return none;
}
}  // namespace

Object* App::instantiate(const TemplateRef& ref, Vec3 position, Object* parent) {
    return instantiate(std::string_view(ref.name), position, parent);
}

Object* App::instantiate(std::string_view templateName, Vec3 position, Object* parent) {
    // An empty name gives null without a log line, unlike a missing scene source.
    if (templateName.empty()) return nullptr;
    if (!scenes_) {
        log_.error("no scene data to make template '" + std::string(templateName) + "' from");
        return nullptr;
    }
    Object* o = scenes_->instantiate(templateName, position, parent);
    if (!o) return nullptr;
    // Set after the build, so the template root's own position and rotation do not count.
    o->transform().setPosition(position);
    o->transform().setRotation(0);
    return o;
}

bool App::loadScene(std::string_view name) {
    if (!scenes_ || !scenes_->sceneExists(name)) {
        log_.error("no scene named '" + std::string(name) + "'");
        return false;
    }
    // One request is held: a second call in the same frame replaces the first.
    pendingScene_ = std::string(name);
    return true;
}

bool App::loadSceneNow(std::string_view name) {
    // Inside a frame, hooks and services may still be using the old objects, so the load waits for
    // endOfFrame. True then means accepted, not loaded.
    if (inFrame_) return loadScene(name);
    return enterScene(std::string(name));
}

bool App::loadSceneFromText(std::string_view json, std::string_view label) {
    if (!scenes_) {
        log_.error("no scene data to put scene '" + std::string(label) + "' in");
        return false;
    }
    scenes_->putScene(std::string(label), std::string(json));
    return loadSceneNow(label);
}

// The new scene is built completely before the old one is touched, so a failed build leaves the
// current scene running.
bool App::enterScene(const std::string& name) {
    auto build = scenes_ ? scenes_->buildScene(name) : nullptr;
    if (!build) {
        if (!scenes_) log_.error("no scene data to load scene '" + name + "' from");
        log_.error("scene '" + name + "' not entered");
        return false;
    }
    for (auto& s : serviceOrder_) s->sceneUnloading();
    // The new objects already stand in the registry beside the old ones, and this set spares them
    // from the sweep.
    std::unordered_set<Object*> fresh(build->made().begin(), build->made().end());
    std::vector<Object*> old;
    // Roots are enough, since destroyNow takes whole subtrees. A kept root therefore keeps
    // everything below it.
    for (const auto& o : objects_.all())
        if (!o->parent() && !o->keptOnSceneLoad() && !fresh.count(o.get())) old.push_back(o.get());
    destroyNow(std::move(old));
    // Committed only after the old objects are gone, and before sceneLoaded tells the services.
    build->commit();
    sceneName_ = name;
    // Before what the services say about the new scene: a log reads as the route taken.
    log_.info("scene '" + name + "' loaded");
    for (auto& s : serviceOrder_) s->sceneLoaded();
    return true;
}

int App::sceneBuildIndex() const {
    const auto& order = buildOrder();
    auto it = std::find(order.begin(), order.end(), sceneName_);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

std::string App::sceneNameAt(int index) const {
    const auto& order = buildOrder();
    // The sign is checked before the cast, so the -1 that sceneBuildIndex can return yields an
    // empty name.
    if (index < 0 || index >= static_cast<int>(order.size())) return {};
    return order[static_cast<std::size_t>(index)];
}

const std::vector<std::string>& App::buildOrder() const { return scenes_ ? scenes_->buildOrder() : noScenes(); }

}  // namespace host
