#pragma once
#include <string>
#include <vector>

#include "host/maps/TiledMap.h"
#include "host/maps/TiledMapReader.h"

namespace host {

// Reads the tile sets a map lists in its "tilesets": embedded in the map, or external JSON
// tile sets (.tsj) named beside it. Grid tile sets take the size of their image from the
// PNG itself, so the tiles are cut the way the editor shows them; collections take each
// tile's whole image. Problems go to `errors` naming the file and the tile set. Sorted by
// first id.
void readTiledTileSets(const DataValue& list, const std::string& mapFile, const TiledMapSources& sources,
                       std::vector<TiledTileSet>& out, std::vector<std::string>& errors);

}  // namespace host
