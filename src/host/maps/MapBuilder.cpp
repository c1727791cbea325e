/*
 * Walks a read Tiled map and makes scene objects through the scene builder. The map's properties
 * and one flat tile table come first, then the layer tree is descended with a frame that converts
 * pixels to units, while visibility and tint are handed down to the tile layers. A tile layer
 * fills its renderer and, when solid, gets boxes merged from the cells that received a tile; an
 * object layer yields templates or markers. Problems collect in the scene builder's errors, and
 * past the map's own properties they do not stop the remaining layers.
 */
#include "host/maps/MapBuilder.h"

#include <algorithm>
#include <cmath>

#include "host/core/App.h"
#include "host/data/DataCatalog.h"
#include "host/data/SceneBuilder.h"
#include "host/data/SceneData.h"
#include "host/draw/SortingLayer.h"
#include "host/draw/TileLayerRenderer.h"
#include "host/maps/Area.h"
#include "host/maps/CellRectangles.h"
#include "host/maps/TiledPropertyValues.h"
#include "host/physics/BoxShape.h"

namespace host {

namespace {

constexpr float kDefaultPixelsPerUnit = 32;

std::string list(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "'" : ", '") + n + "'";
    return out;
}

// Both the declared type and the value must be numeric, so a text property holding "32" is
// refused.
bool isNumber(const TiledProperty& p) { return (p.type == "int" || p.type == "float") && p.value.isNumber(); }

// Counts through nested groups, since the draw orders given out in layers() run across the whole
// tree and not per group.
int countTileLayers(const std::vector<TiledLayer>& list) {
    int n = 0;
    for (const auto& l : list) n += l.kind == TiledLayer::Kind::Tiles ? 1 : countTileLayers(l.layers);
    return n;
}

}  // namespace

// Map pixels (y down from the map's top edge) in the local units of the object the map's
// layers hang from, whose origin is the map's bottom-left corner.
struct MapBuilder::Frame {
    float pixelsPerUnit = kDefaultPixelsPerUnit;
    double heightPixels = 0;
    // Flips y: in a map 320 pixels high at 32 pixels per unit, the pixel (64, 0) becomes (2, 10)
    // and (64, 320) becomes (2, 0).
    Vec2 local(double x, double y) const {
        return {static_cast<float>(x / pixelsPerUnit), static_cast<float>((heightPixels - y) / pixelsPerUnit)};
    }
    // An offset is a distance and not a place, so y is only negated and the map's height stays out
    // of it: 32 pixels down is -1 unit at the default scale.
    Vec2 offset(const TiledLayer& l) const {
        return {static_cast<float>(l.offsetX / pixelsPerUnit), static_cast<float>(-l.offsetY / pixelsPerUnit)};
    }
};

// What a group hands down to the layers in it.
struct MapBuilder::Inherited {
    bool visible = true;
    Color color;
};

std::string MapBuilder::at(const TiledLayer& layer) const { return map_.file + ": layer '" + layer.path + "'"; }

// Meant to run once per MapBuilder, because the tile table and the layer counters are filled here
// and not reset.
Object* MapBuilder::build() {
    // The builder may already hold errors from elsewhere in the scene, so only growth past this
    // count is blamed on the map's properties.
    const std::size_t before = builder_.errors().size();
    Frame frame;
    frame.heightPixels = static_cast<double>(map_.height) * map_.tileHeight;
    Vec2 origin;
    for (const auto& p : map_.properties) {
        auto fail = [&](const std::string& why) { builder_.addError(map_.file + ": map property '" + p.name + "': " + why); };
        if (p.name == "originX" || p.name == "originY") {
            if (!isNumber(p)) {
                fail("expected a number (world units)");
                continue;
            }
            (p.name == "originX" ? origin.x : origin.y) = static_cast<float>(p.value.asNumber());
        } else if (p.name == "pixelsPerUnit") {
            // Written as a negated comparison so that NaN is refused too; the value is a divisor
            // in every conversion.
            if (!isNumber(p) || !(p.value.asNumber() > 0)) {
                fail("expected a number above 0");
                continue;
            }
            frame.pixelsPerUnit = static_cast<float>(p.value.asNumber());
        } else {
            fail("unknown (a map knows 'originX', 'originY' and 'pixelsPerUnit')");
        }
    }
    // Every property has been checked by now, so all the faults are reported together, and no
    // object has been made yet.
    if (builder_.errors().size() != before) return nullptr;

    // One table of every tile of every tile set; a cell names its tile by index into it.
    for (const auto& set : map_.tileSets) {
        // Must be noted before the insert, while the table's size is still the index of this set's
        // first tile. Sets of 4 and 6 tiles start at 0 and 4.
        firstTile_.push_back(static_cast<std::uint32_t>(tiles_.size()));
        tiles_.insert(tiles_.end(), set.tiles.begin(), set.tiles.end());
    }

    // Has to be known before layers() runs, which counts up from minus this number.
    tileLayers_ = countTileLayers(map_.layers);
    Object* root = builder_.makePlain("Map");
    // The frame's local points start at the map's bottom-left corner, so placing the root there
    // shifts the layers hung below it to the origin.
    root->transform().setLocalPosition({origin, 0});
    layers(map_.layers, *root, frame, Inherited{});
    return root;
}

void MapBuilder::layers(const std::vector<TiledLayer>& list, Object& parent, const Frame& frame, const Inherited& from) {
    for (const auto& layer : list) {
        Object* o = builder_.makePlain(layer.name.empty() ? "Layer" : layer.name, &parent);
        // Layer objects nest like the layers do, so a group's offset reaches its children through
        // the transforms and must not be added again here.
        o->transform().setLocalPosition({frame.offset(layer), 0});
        // A layer shows only if it and all the groups around it are visible; tints and opacities
        // multiply on the way down.
        Inherited here{from.visible && layer.visible,
                       from.color * layer.tint * Color{1, 1, 1, layer.opacity}};
        switch (layer.kind) {
        case TiledLayer::Kind::Tiles: {
            // Unless told otherwise, the map's tile layers sit just behind the sprites of
            // their sorting layer, in the map's order.
            auto& r = builder_.addComponent<TileLayerRenderer>(*o);
            // With three tile layers the orders are -3, -2 and -1, later layers in front. This
            // comes before tileLayer() so that an `order` property can replace it.
            r.setOrderInLayer(tileLayersMade_++ - tileLayers_);
            tileLayer(layer, *o, frame, here);
            break;
        }
        case TiledLayer::Kind::Objects: objectLayer(layer, *o, frame); break;
        case TiledLayer::Kind::Group:
            // Only reported; the layers inside the group are still built.
            if (!layer.properties.empty())
                builder_.addError(at(layer) + ": group properties mean nothing to the game ('" +
                                  layer.properties.front().name + "')");
            layers(layer.layers, *o, frame, here);
            break;
        }
    }
}

// What a tile layer's properties say of its collision.
struct MapBuilder::Collision {
    // Filled from the layer's properties and read by solidShapes(), where an index of 0 or more
    // wins over the name.
    bool solid = false;
    std::string physicsLayer;  // by name, unless
    int physicsIndex = -1;     // given by number
};

// Cells whose tile no tile set holds, reported once per layer with how many there are.
struct MapBuilder::UnknownTiles {
    std::uint32_t firstId = 0;
    std::size_t firstCell = 0, count = 0;
    // Keeps the id and cell of the first call only, but counts every call.
    void add(std::uint32_t id, std::size_t cell) {
        if (count++ > 0) return;
        firstId = id;
        firstCell = cell;
    }
};

// Expects the renderer that layers() has already put on the object. Visibility is passed to the
// renderer alone, so a hidden layer marked solid still gets its boxes.
void MapBuilder::tileLayer(const TiledLayer& layer, Object& o, const Frame& frame, const Inherited& from) {
    auto& r = *o.get<TileLayerRenderer>();
    const Collision collision = tileLayerProperties(layer, r);
    r.setGrid(layer.width, layer.height, {static_cast<float>(map_.tileWidth) / frame.pixelsPerUnit,
                                          static_cast<float>(map_.tileHeight) / frame.pixelsPerUnit});
    r.setTiles(tiles_, frame.pixelsPerUnit);
    r.setColor(from.color);
    r.setEnabled(from.visible);
    // The marks cover only cells whose tile was found, so an unknown tile neither draws nor
    // blocks.
    const std::vector<std::uint8_t> filled = placeTiles(layer, r);
    if (collision.solid) solidShapes(layer, o, collision, filled);
}

namespace {

// Each reader of a tile layer property applies it and says what is wrong with it, "" when
// nothing is.

std::string solidProperty(const TiledProperty& p, bool& solid) {
    if (p.type != "bool" || !p.value.isBool()) return "expected a bool";
    solid = p.value.asBool();
    return "";
}

std::string sortingLayerProperty(const TiledProperty& p, const Settings& settings, TileLayerRenderer& r) {
    SortingLayer sorting;
    if (!p.value.isString()) return "expected a sorting layer name";
    // The error lists the names in the settings, so that a misspelt layer can be corrected from
    // the message.
    if (!findSortingLayer(settings, p.value.asString(), sorting))
        return "no sorting layer '" + p.value.asString() + "' (the settings' draw.sortingLayers has " +
               list(sortingLayerNames(settings)) + ")";
    r.setSortingLayer(sorting);
    return "";
}

std::string orderProperty(const TiledProperty& p, TileLayerRenderer& r) {
    if (p.type != "int" || !p.value.isIntegral()) return "expected an int";
    // The clamp keeps the cast within the range of int, as a larger number would make the
    // conversion undefined.
    r.setOrderInLayer(static_cast<int>(std::clamp(p.value.asNumber(), -1e9, 1e9)));
    return "";
}

// An int property picks the layer by number and a text one by name, so a text "5" is looked up as
// a name. Just one of the two outputs is written.
std::string physicsLayerProperty(const TiledProperty& p, std::string& name, int& index) {
    if (p.type == "int" && p.value.isIntegral() && p.value.asNumber() >= 0 && p.value.asNumber() < Layers::kCount)
        index = static_cast<int>(p.value.asNumber());
    else if (p.value.isString() && p.type != "int")
        name = p.value.asString();
    else
        return "expected a layer name or a number from 0 to 31";
    return "";
}

}  // namespace

MapBuilder::Collision MapBuilder::tileLayerProperties(const TiledLayer& layer, TileLayerRenderer& r) {
    Collision collision;
    // Set before the loop, so that a `physicsLayer` property given by name replaces the setting.
    collision.physicsLayer = builder_.app().settings().text("maps.solidLayer", "Default");
    for (const auto& p : layer.properties) {
        // A faulty property is reported and leaves its default in place, while the others still
        // apply.
        const std::string problem = tileLayerProperty(p, r, collision);
        if (!problem.empty()) builder_.addError(at(layer) + ": property '" + p.name + "': " + problem);
    }
    return collision;
}

std::string MapBuilder::tileLayerProperty(const TiledProperty& p, TileLayerRenderer& r, Collision& collision) {
    if (p.name == "solid") return solidProperty(p, collision.solid);
    if (p.name == "sortingLayer") return sortingLayerProperty(p, builder_.app().settings(), r);
    if (p.name == "order") return orderProperty(p, r);
    if (p.name == "physicsLayer") return physicsLayerProperty(p, collision.physicsLayer, collision.physicsIndex);
    return "unknown (a tile layer knows 'solid', 'sortingLayer', 'order' and 'physicsLayer')";
}

std::vector<std::uint8_t> MapBuilder::placeTiles(const TiledLayer& layer, TileLayerRenderer& r) {
    UnknownTiles unknown;
    std::vector<std::uint8_t> filled(layer.cells.size(), 0);
    for (std::size_t i = 0; i < layer.cells.size(); ++i) {
        const std::uint32_t gid = layer.cells[i];
        // The cell's value carries flip bits besides the id. They are masked off for the lookup,
        // and tileFlips() gets the whole value.
        const std::uint32_t id = gid & tiled_gid::kIdMask;
        // Id 0 is an empty cell and no error.
        if (id == 0) continue;
        const std::uint32_t tile = tileFor(id);
        if (!tile) {
            unknown.add(id, i);
            continue;
        }
        filled[i] = 1;
        const auto across = static_cast<std::size_t>(layer.width);
        // Cells run row by row from the top: in a layer 5 wide, cell 13 is column 3, row 2.
        r.setCell(static_cast<int>(i % across), static_cast<int>(i / across), {tile, tileFlips(gid)});
    }
    if (unknown.count) reportUnknownTiles(layer, unknown);
    return filled;
}

// Relies on the tile sets being in ascending order of first id. With a set of 4 tiles from id 1
// and another from id 101, id 103 is local tile 2 of the second, giving 4 + 2 + 1 = 7, that is
// index 6 in tiles_.
std::uint32_t MapBuilder::tileFor(std::uint32_t id) const {
    // The tile set with the highest first id at or below this id holds it, if any does.
    for (std::size_t s = map_.tileSets.size(); s-- > 0;) {
        const TiledTileSet& set = map_.tileSets[s];
        if (set.firstGid > id) continue;
        const std::uint32_t local = id - set.firstGid;
        // A gap in a tile set, or an id past its end, counts as unknown; earlier sets are not
        // tried.
        const bool held = local < set.tiles.size() && !set.tiles[local].image.empty();
        return held ? firstTile_[s] + local + 1 : 0;
    }
    return 0;
}

void MapBuilder::reportUnknownTiles(const TiledLayer& layer, const UnknownTiles& unknown) {
    const auto columns = static_cast<std::size_t>(layer.width);
    // The first cell is named in the message itself, so three unknown cells read as one place "and
    // 2 more cells".
    std::string more = unknown.count > 1 ? ", and " + std::to_string(unknown.count - 1) + " more cells" : "";
    builder_.addError(at(layer) + ": tile " + std::to_string(unknown.firstId) + " has no tile set (column " +
                      std::to_string(unknown.firstCell % columns) + ", row " + std::to_string(unknown.firstCell / columns) +
                      more + ")");
}

void MapBuilder::solidShapes(const TiledLayer& layer, Object& o, const Collision& collision,
                             const std::vector<std::uint8_t>& filled) {
    // A number was already checked when the property was read; only a name still needs looking up.
    int physicsIndex = collision.physicsIndex;
    if (physicsIndex < 0) physicsIndex = builder_.app().layers().indexOf(collision.physicsLayer);
    // Without a valid layer the object gets neither tag nor boxes, though its tiles still draw.
    if (physicsIndex < 0) {
        builder_.addError(at(layer) + ": physics layer '" + collision.physicsLayer + "' is not in config/layers.json");
        return;
    }
    o.setTag("Obstacle");
    o.setLayer(physicsIndex);
    const Vec2 cell = o.get<TileLayerRenderer>()->cellSize();
    const int rows = layer.height;
    for (const CellRect& box : mergeCells(layer.width, rows, filled)) {
        auto& shape = builder_.addComponent<BoxShape>(o);
        shape.setSize({cell.x * static_cast<float>(box.columns), cell.y * static_cast<float>(box.rows)});
        // Offsets are box centres, and rows count from the top while y goes up. With cells of 1
        // unit and 10 rows, a box at column 2, row 3, 4 wide and 2 high, is centred at (4, 6) and
        // spans y 5 to 7.
        shape.setOffset({cell.x * (static_cast<float>(box.column) + static_cast<float>(box.columns) / 2),
                         cell.y * (static_cast<float>(rows - box.row) - static_cast<float>(box.rows) / 2)});
    }
}

// Takes no inherited visibility or tint, so the objects of a hidden layer are made all the same.
void MapBuilder::objectLayer(const TiledLayer& layer, Object& o, const Frame& frame) {
    if (!layer.properties.empty())
        builder_.addError(at(layer) + ": object layer properties mean nothing to the game ('" +
                          layer.properties.front().name + "'); give them to the objects");
    for (const auto& t : layer.objects) {
        // The class is tested first, so an object with both class and name becomes a template, and
        // its name is applied afterwards.
        if (!t.className.empty())
            templateObject(t, o, frame);
        else if (!t.name.empty())
            markerObject(t, o, frame);
    }
}

namespace {
// Where an object of the editor stands, in map pixels: rectangles (and what is drawn in one)
// at their centre, turned as the editor turns them about their top-left corner; tile
// objects at their bottom-left corner and everything else at its own point, which is
// where the editor keeps them anyway.
void anchorOf(const TiledObject& t, double& x, double& y) {
    x = t.x;
    y = t.y;
    using S = TiledObject::Shape;
    if (t.shape != S::Rectangle && t.shape != S::Ellipse && t.shape != S::Text) return;
    double turn = t.rotation * 3.14159265358979323846 / 180.0;
    double dx = t.width / 2, dy = t.height / 2;
    // Turns the half size about the top-left corner, with y down. A 40 x 20 rectangle at (100, 50)
    // turned by 90 degrees has its centre at (90, 70).
    x += dx * std::cos(turn) - dy * std::sin(turn);
    y += dx * std::sin(turn) + dy * std::cos(turn);
}
}  // namespace

void MapBuilder::templateObject(const TiledObject& t, Object& layerObject, const Frame& frame) {
    DataCatalog& data = dataCatalog(builder_.app());
    if (!data.templateExists(t.className)) {
        builder_.addError(t.where + ": class '" + t.className + "' names no template (" +
                          DataCatalog::templateFile(t.className) + ")");
        return;
    }
    std::vector<std::string> errors;
    auto values = templateValues(t, map_.file, errors);
    // Bad values are reported, but the object is still made with what templateValues() returned.
    for (auto& e : errors) builder_.addError(std::move(e));
    double x, y;
    anchorOf(t, x, y);
    // The template is placed by a world position and not under the layer, so the layer's offset
    // and the map's origin have to be worked in here.
    Vec3 world = layerObject.transform().transformPoint({frame.local(x, y), 0});
    world.z = 0;
    // Cuts the map file's name and the two characters after it, as the file is passed separately.
    // `where` must be at least that long, or substr throws.
    std::string where = t.where.substr(map_.file.size() + 2);
    Object* o = builder_.makeTemplate(t.className, world, map_.file, where, nullptr, &values);
    // makeTemplate() may give null, and then there is nothing to rename.
    if (o && !t.name.empty()) o->setName(t.name);
}

void MapBuilder::markerObject(const TiledObject& t, Object& layerObject, const Frame& frame) {
    using S = TiledObject::Shape;
    bool spot = t.shape == S::Point || t.shape == S::Tile;
    bool area = t.shape == S::Rectangle;
    // Other shapes without a class are notes and pass without an error.
    if (!spot && !area) return;
    double x, y;
    anchorOf(t, x, y);
    // A marker hangs under its layer, so unlike a template it can take the frame's local point
    // directly.
    Object* o = builder_.makePlain(t.name, &layerObject);
    o->transform().setLocalPosition({frame.local(x, y), 0});
    if (area) {
        // The editor turns clockwise, the world anticlockwise.
        o->transform().setLocalRotation(static_cast<float>(-t.rotation));
        builder_.addComponent<Area>(*o).setSize(
            {static_cast<float>(t.width / frame.pixelsPerUnit), static_cast<float>(t.height / frame.pixelsPerUnit)});
    }
    // An empty or non-text tag is reported like an unknown property; the object itself stays.
    for (const auto& p : t.properties) {
        if (p.name == "tag" && p.value.isString() && !p.value.asString().empty())
            o->setTag(p.value.asString());
        else
            builder_.addError(t.where + ": property '" + p.name +
                              "': an object without a class takes only a 'tag' (a text)");
    }
}

}  // namespace host
