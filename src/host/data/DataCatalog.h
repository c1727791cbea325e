#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/data/SceneSpec.h"

namespace host {

class Assets;

// Finds, parses and caches scene and template files: scenes/<Name>.json,
// templates/<name>.json and the build order in scenes/build.json. Tests may put data in
// memory under a name, which then wins over files.
class DataCatalog {
public:
    explicit DataCatalog(Assets& assets) : assets_(assets) {}

    void putScene(std::string name, std::string json);
    void putTemplate(std::string name, std::string json);
    void setBuildOrder(std::vector<std::string> order) {
        buildOrder_ = std::move(order);
        buildOrderLoaded_ = true;
    }

    // Null with errors appended when missing or malformed. Cached, also when broken.
    const SceneSpec* scene(std::string_view name, std::vector<std::string>& errors);
    const TemplateSpec* templ(std::string_view name, std::vector<std::string>& errors);
    bool sceneExists(std::string_view name) const;
    bool templateExists(std::string_view name) const;

    const std::vector<std::string>& buildOrder();
    // Errors of the build-order file itself.
    const std::vector<std::string>& buildOrderErrors() { buildOrder(); return buildOrderErrors_; }
    // Template names found on disk and in memory, sorted.
    std::vector<std::string> templateNames() const;

    // Whether a template's fields and references were checked by a trial build.
    enum class Check { Unknown, Running, Good, Bad };
    Check templateCheck(std::string_view name) const;
    void setTemplateCheck(std::string_view name, Check c) { checks_[std::string(name)] = c; }

    static std::string sceneFile(std::string_view name) { return "scenes/" + std::string(name) + ".json"; }
    static std::string templateFile(std::string_view name) { return "templates/" + std::string(name) + ".json"; }

private:
    template <class Parsed>
    struct Entry {
        std::unique_ptr<Parsed> desc;  // null when broken
        std::vector<std::string> errors;
    };
    bool readJson(const std::string& file, const std::map<std::string, std::string, std::less<>>& memory,
                  std::string_view name, DataValue& out, std::vector<std::string>& errors) const;

    Assets& assets_;
    std::map<std::string, std::string, std::less<>> memoryScenes_, memoryTemplates_;
    std::map<std::string, Entry<SceneSpec>, std::less<>> scenes_;
    std::map<std::string, Entry<TemplateSpec>, std::less<>> templates_;
    std::map<std::string, Check, std::less<>> checks_;
    std::vector<std::string> buildOrder_;
    std::vector<std::string> buildOrderErrors_;
    bool buildOrderLoaded_ = false;
};

}  // namespace host
