#pragma once
#include <string>

#include "host/maps/TiledMap.h"

namespace host {

class Object;
class SceneBuilder;

// Turns a read Tiled map into objects of the scene being built; problems go to the
// builder's errors, naming the map file and the layer or object.
//
// Where things go: the map's bottom-left corner is the world point that the map's
// properties `originX` and `originY` give (0, 0 by default), and `pixelsPerUnit` map
// pixels make one world unit (32 by default, the art's scale). Under a root object "Map"
// at that corner, each layer is an object named after it (groups nest). A tile layer's
// object draws its tiles (TileLayerRenderer); with the property `solid` it is also tagged
// "Obstacle" and carries static boxes covering its tiles, merged into few rectangles, on
// the physics layer its `physicsLayer` property or the setting maps.solidLayer names
// ("Default"). Its `sortingLayer` and `order` properties place it among the sprites (by
// default "Default", and just behind order 0 in the map's own order).
//
// On object layers, an object whose class names a template is made from it (a top-level
// object, like a template in the scene file) with its custom properties as per-object
// values ("Class.Field" or "Field"), and renamed when the object has a name. It stands at
// its tile's bottom-left corner for a tile object, at the centre of a rectangle, ellipse or
// text, and at the point itself otherwise. Without a class, a named point or tile object
// becomes a spawn point (a plain object there) and a named rectangle an area (a plain
// object at its centre, turned as drawn, with an Area of its size); a `tag` property tags
// either. Everything else on object layers is the designer's notes and is skipped.
class MapBuilder {
public:
    MapBuilder(SceneBuilder& builder, const TiledMap& map) : builder_(builder), map_(map) {}
    // The map's root object; null when the map could not be placed (see the errors).
    Object* build();

private:
    struct Frame;
    struct Inherited;
    struct Collision;
    struct UnknownTiles;
    void layers(const std::vector<TiledLayer>& list, Object& parent, const Frame& frame, const Inherited& from);
    void tileLayer(const TiledLayer& layer, Object& o, const Frame& frame, const Inherited& from);
    Collision tileLayerProperties(const TiledLayer& layer, TileLayerRenderer& r);
    std::string tileLayerProperty(const TiledProperty& p, TileLayerRenderer& r, Collision& collision);
    // Puts each cell's tile on the renderer; the result marks the cells that got one.
    std::vector<std::uint8_t> placeTiles(const TiledLayer& layer, TileLayerRenderer& r);
    // The tile's place in tiles_ plus one; 0 when no tile set holds an image for the id.
    std::uint32_t tileFor(std::uint32_t id) const;
    void reportUnknownTiles(const TiledLayer& layer, const UnknownTiles& unknown);
    void solidShapes(const TiledLayer& layer, Object& o, const Collision& collision, const std::vector<std::uint8_t>& filled);
    void objectLayer(const TiledLayer& layer, Object& o, const Frame& frame);
    void templateObject(const TiledObject& t, Object& layerObject, const Frame& frame);
    void markerObject(const TiledObject& t, Object& layerObject, const Frame& frame);
    std::string at(const TiledLayer& layer) const;

    SceneBuilder& builder_;
    const TiledMap& map_;
    std::vector<TileImage> tiles_;
    std::vector<std::uint32_t> firstTile_;  // per tile set: the index of its first tile in tiles_
    int tileLayers_ = 0, tileLayersMade_ = 0;
};

}  // namespace host
