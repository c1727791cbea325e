#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/Vec.h"
#include "host/core/DataValue.h"
#include "host/draw/TileLayerRenderer.h"

namespace host {

// A level as the Tiled editor saves it in its JSON map format (.tmj), checked and with its
// tile sets read, but not yet turned into objects. Pixels, with y running down from the
// map's top edge, as in the editor.

// A custom property: its name, Tiled's type name ("string", "int", "float", "bool",
// "color", "file", "object", "class") and its value.
struct TiledProperty {
    std::string name;
    std::string type;
    DataValue value;
};
using TiledProperties = std::vector<TiledProperty>;

struct TiledTileSet {
    std::string name;
    std::uint32_t firstGid = 1;
    // By local tile id; a tile a collection of images lacks has an empty image.
    std::vector<TileImage> tiles;
};

struct TiledObject {
    enum class Shape { Rectangle, Point, Ellipse, Polygon, Polyline, Text, Tile };
    int id = 0;
    std::string name;
    std::string className;  // "type" in the file (saved as "class" by Tiled 1.9)
    Shape shape = Shape::Rectangle;
    double x = 0, y = 0, width = 0, height = 0;
    double rotation = 0;  // degrees, clockwise as the editor shows it
    TiledProperties properties;
    // "layer 'Things': object 'Spawn' (id 4)", for messages.
    std::string where;
};

struct TiledLayer {
    enum class Kind { Tiles, Objects, Group };
    Kind kind = Kind::Tiles;
    std::string name;
    // Names from the top group down ("Deco/Back"), for messages.
    std::string path;
    bool visible = true;
    float opacity = 1;
    Color tint;
    double offsetX = 0, offsetY = 0;  // pixels, this layer's own (groups add theirs)
    TiledProperties properties;
    // Tiles: one global tile id (with its flip bits) per cell, row by row from the top.
    int width = 0, height = 0;
    std::vector<std::uint32_t> cells;
    std::vector<TiledObject> objects;
    std::vector<TiledLayer> layers;  // a group's
};

struct TiledMap {
    std::string file;
    int width = 0, height = 0;          // in tiles
    int tileWidth = 0, tileHeight = 0;  // the grid's cell, pixels
    TiledProperties properties;
    std::vector<TiledTileSet> tileSets;  // in order of their first ids
    std::vector<TiledLayer> layers;
};

// Bits of a global tile id: the flips, and Tiled's hexagonal turn (no meaning on an
// orthogonal map). What remains is the tile's id.
namespace tiled_gid {
constexpr std::uint32_t kFlipX = 0x80000000u;
constexpr std::uint32_t kFlipY = 0x40000000u;
constexpr std::uint32_t kFlipDiagonal = 0x20000000u;
constexpr std::uint32_t kHexTurn = 0x10000000u;
constexpr std::uint32_t kIdMask = 0x0fffffffu;
}  // namespace tiled_gid

// The renderer's flips for a global tile id.
inline std::uint8_t tileFlips(std::uint32_t gid) {
    return static_cast<std::uint8_t>(((gid & tiled_gid::kFlipX) ? TileLayerRenderer::kFlipX : 0) |
                                     ((gid & tiled_gid::kFlipY) ? TileLayerRenderer::kFlipY : 0) |
                                     ((gid & tiled_gid::kFlipDiagonal) ? TileLayerRenderer::kFlipDiagonal : 0));
}

// The property called `name`, or null.
const TiledProperty* findProperty(const TiledProperties& properties, std::string_view name);

}  // namespace host
