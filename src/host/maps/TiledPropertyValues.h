#pragma once
#include <string>
#include <vector>

#include "host/core/DataValue.h"
#include "host/maps/TiledMap.h"

namespace host {

// A Tiled object's custom properties as per-object values for a template instance, keyed
// by the property names ("Class.Field" or "Field"): texts, numbers and flags as they are,
// colours as "#rrggbbaa", files as asset paths from the map's folder. Object and class
// properties have no per-object form; they, and colours left unset, are errors naming the
// object and the property.
std::vector<DataValue::Member> templateValues(const TiledObject& object, const std::string& mapFile,
                                              std::vector<std::string>& errors);

}  // namespace host
