#pragma once
#include <string>
#include <vector>

#include "host/core/DataValue.h"
#include "host/maps/TiledMap.h"

namespace host {

// Reads the "objects" of an object layer; `layerContext` ("maps/x.tmj: layer 'Things'")
// starts each message.
void readTiledObjects(const DataValue& list, const std::string& layerContext, std::vector<TiledObject>& out,
                      std::vector<std::string>& errors);

}  // namespace host
