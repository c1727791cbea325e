#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Fields.h"

namespace host {

class Settings;

// A named band of the drawing order: sprites are drawn layer by layer in the order of
// the setting "draw.sortingLayers" (a list of names; ["Default"] when the setting is
// absent), then by their order in the layer.
struct SortingLayer {
    std::string name = "Default";
    int order = 0;  // position in the settings' list
    bool operator==(const SortingLayer&) const = default;
};

// The layers the settings name, in drawing order.
std::vector<std::string> sortingLayerNames(const Settings& settings);
// The layer with that name, or false when the settings name no such layer.
bool findSortingLayer(const Settings& settings, std::string_view name, SortingLayer& out);

template <>
struct FieldReader<SortingLayer> {
    static constexpr const char* kind = "a sorting layer name";
    static std::string read(const DataValue& v, SortingLayer& out, BindContext& ctx);
};

}  // namespace host
