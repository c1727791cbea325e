#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/core/DataValue.h"
#include "host/maps/TiledMap.h"

namespace host {

// What reading a map needs from outside: other files by asset path.
struct TiledMapSources {
    // Parses the JSON file at an asset path (an external tile set); false with a reason.
    std::function<bool(const std::string& path, DataValue& out, std::string& error)> readJson;
    // The size in pixels of the PNG at an asset path; false with a reason.
    std::function<bool(const std::string& path, int& width, int& height, std::string& error)> imageSize;
};

// Checks the parsed JSON of the map `file` (an asset path) against Tiled's JSON map format
// and reads it with its tile sets. Only what the game draws is accepted: orthogonal, fixed
// size maps with tile data as a list or uncompressed base64, grid or collection tile sets
// in JSON. Every problem is appended to `errors` as "<file>: <layer or object>: <what>";
// false when there was any.
bool readTiledMap(const DataValue& json, const std::string& file, const TiledMapSources& sources, TiledMap& out,
                  std::vector<std::string>& errors);

}  // namespace host
