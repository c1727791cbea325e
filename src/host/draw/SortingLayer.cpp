/*
 * Turns the settings' list of layer names into drawing positions: a layer's order is its index in
 * the list sortingLayerNames builds. The lookup and the data reader both go through that list,
 * which is built anew on each call.
 */
#include "host/draw/SortingLayer.h"

#include "host/core/App.h"

namespace host {

std::vector<std::string> sortingLayerNames(const Settings& settings) {
    std::vector<std::string> names;
    if (const DataValue* v = settings.raw("draw.sortingLayers"); v && v->isArray())
        for (const auto& item : v->items())
            if (item.isString()) names.push_back(item.asString());
    if (names.empty()) names.push_back("Default");
    return names;
}

bool findSortingLayer(const Settings& settings, std::string_view name, SortingLayer& out) {
    auto names = sortingLayerNames(settings);
    // The first match wins, so a repeated name keeps its earliest position.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) {
            out = {names[i], static_cast<int>(i)};
            return true;
        }
    return false;
}

std::string FieldReader<SortingLayer>::read(const DataValue& v, SortingLayer& out, BindContext& ctx) {
    if (!v.isString()) return "expected a sorting layer name, got " + v.describe();
    if (findSortingLayer(ctx.app().settings(), v.asString(), out)) return {};
    std::string known;
    for (const auto& n : sortingLayerNames(ctx.app().settings())) known += (known.empty() ? "" : ", ") + n;
    return "no sorting layer '" + v.asString() + "' (the settings' draw.sortingLayers has: " + known + ")";
}

}  // namespace host
