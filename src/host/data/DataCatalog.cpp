/*
 * Turns scene and template names into parsed specs, taking the JSON from texts held in memory or
 * else from asset files. scene() and templ() follow the same path: look in the cache, check the
 * name, read and parse, then store the outcome even when it failed. A name is therefore loaded
 * once, until a put call drops its entry, and its errors are handed out again on each request. The
 * build order is separate: it is read once from its own asset file.
 */
#include "host/data/DataCatalog.h"

#include <algorithm>
#include <set>

#include "host/core/Assets.h"
#include "host/data/Json.h"

namespace host {

namespace {
bool validName(std::string_view name) {
    return !name.empty() && Assets::safeRelative(name) && name.find('\\') == std::string_view::npos;
}
}  // namespace

// Dropping the cached entry makes the next scene() call parse the new text. A spec pointer
// obtained earlier for this name must not be used afterwards.
void DataCatalog::putScene(std::string name, std::string json) {
    scenes_.erase(name);
    memoryScenes_[std::move(name)] = std::move(json);
}

// The recorded check belongs to the old text, so it goes as well and templateCheck() answers
// Unknown again.
void DataCatalog::putTemplate(std::string name, std::string json) {
    templates_.erase(name);
    checks_.erase(name);
    memoryTemplates_[std::move(name)] = std::move(json);
}

// A text in memory wins and the asset is then not read. Messages carry the file path in both
// cases.
bool DataCatalog::readJson(const std::string& file, const std::map<std::string, std::string, std::less<>>& memory,
                           std::string_view name, DataValue& out, std::vector<std::string>& errors) const {
    std::string text, err;
    if (auto it = memory.find(name); it != memory.end()) {
        text = it->second;
    } else {
        auto read = assets_.read(file, err);
        if (!read) {
            errors.push_back(file + ": " + err);
            return false;
        }
        text = std::move(*read);
    }
    if (!parseJson(text, out, err)) {
        errors.push_back(file + ": " + err);
        return false;
    }
    return true;
}

const SceneSpec* DataCatalog::scene(std::string_view name, std::vector<std::string>& errors) {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) {
        Entry<SceneSpec> e;
        std::string file = sceneFile(name);
        DataValue v;
        if (!validName(name)) {
            // The bad name is cached like any other failure, with no spec and this one error.
            e.errors.push_back("scene name '" + std::string(name) + "' is not a valid file name");
        } else if (readJson(file, memoryScenes_, name, v, e.errors)) {
            auto desc = std::make_unique<SceneSpec>();
            desc->name = std::string(name);
            desc->file = file;
            // The spec moves into the entry only when parsing succeeds, so after a failure the
            // caller gets null along with the collected errors.
            if (parseScene(v, *desc, e.errors)) e.desc = std::move(desc);
        }
        it = scenes_.emplace(std::string(name), std::move(e)).first;
    }
    // Appends to the caller's list and keeps what was there; this also runs on a cache hit, so
    // asking twice for a broken scene reports its errors twice.
    errors.insert(errors.end(), it->second.errors.begin(), it->second.errors.end());
    return it->second.desc.get();
}

const TemplateSpec* DataCatalog::templ(std::string_view name, std::vector<std::string>& errors) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        Entry<TemplateSpec> e;
        std::string file = templateFile(name);
        DataValue v;
        if (!validName(name)) {
            e.errors.push_back("template name '" + std::string(name) + "' is not a valid file name");
        } else if (readJson(file, memoryTemplates_, name, v, e.errors)) {
            auto desc = std::make_unique<TemplateSpec>();
            desc->name = std::string(name);
            desc->file = file;
            if (parseTemplate(v, *desc, e.errors)) e.desc = std::move(desc);
        }
        it = templates_.emplace(std::string(name), std::move(e)).first;
    }
    errors.insert(errors.end(), it->second.errors.begin(), it->second.errors.end());
    return it->second.desc.get();
}

// Tells only that there is a text to read; scene() can still return null if it does not parse.
bool DataCatalog::sceneExists(std::string_view name) const {
    return validName(name) && (memoryScenes_.count(name) || assets_.exists(sceneFile(name)));
}

bool DataCatalog::templateExists(std::string_view name) const {
    return validName(name) && (memoryTemplates_.count(name) || assets_.exists(templateFile(name)));
}

const std::vector<std::string>& DataCatalog::buildOrder() {
    if (buildOrderLoaded_) return buildOrder_;
    // Set before reading, so a missing or broken file is not tried again and the list stays empty.
    buildOrderLoaded_ = true;
    std::string err;
    const std::string file = "scenes/build.json";
    auto text = assets_.read(file, err);
    if (!text) {
        buildOrderErrors_.push_back(file + ": " + err);
        return buildOrder_;
    }
    DataValue v;
    if (!parseJson(*text, v, err)) {
        buildOrderErrors_.push_back(file + ": " + err);
        return buildOrder_;
    }
    const DataValue* list = v.find("scenes");
    if (!list || !list->isArray()) {
        buildOrderErrors_.push_back(file + ": expected {\"scenes\": [names in build order]}");
        return buildOrder_;
    }
    for (const auto& s : list->items()) {
        if (!s.isString()) {
            buildOrderErrors_.push_back(file + ": 'scenes': expected scene names, got " + s.describe());
            // A bad entry leaves no gap: ["a", 3, "b"] puts "b" at index 1.
            continue;
        }
        buildOrder_.push_back(s.asString());
    }
    return buildOrder_;
}

std::vector<std::string> DataCatalog::templateNames() const {
    // The set merges names found both on disk and in memory, and returns them sorted.
    std::set<std::string> names;
    // Cuts the five characters of ".json": "door.json" becomes "door".
    for (const auto& f : assets_.list("templates", ".json")) names.insert(f.substr(0, f.size() - 5));
    for (const auto& [n, t] : memoryTemplates_) names.insert(n);
    return {names.begin(), names.end()};
}

// Only looks up a recorded result; it loads and checks nothing itself.
DataCatalog::Check DataCatalog::templateCheck(std::string_view name) const {
    auto it = checks_.find(name);
    return it == checks_.end() ? Check::Unknown : it->second;
}

}  // namespace host
