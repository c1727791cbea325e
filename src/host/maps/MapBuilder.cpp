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

bool isNumber(const TiledProperty& p) { return (p.type == "int" || p.type == "float") && p.value.isNumber(); }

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
    Vec2 local(double x, double y) const {
        return {static_cast<float>(x / pixelsPerUnit), static_cast<float>((heightPixels - y) / pixelsPerUnit)};
    }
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

Object* MapBuilder::build() {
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
            if (!isNumber(p) || !(p.value.asNumber() > 0)) {
                fail("expected a number above 0");
                continue;
            }
            frame.pixelsPerUnit = static_cast<float>(p.value.asNumber());
        } else {
            fail("unknown (a map knows 'originX', 'originY' and 'pixelsPerUnit')");
        }
    }
    if (builder_.errors().size() != before) return nullptr;

    // One table of every tile of every tile set; a cell names its tile by index into it.
    for (const auto& set : map_.tileSets) {
        firstTile_.push_back(static_cast<std::uint32_t>(tiles_.size()));
        tiles_.insert(tiles_.end(), set.tiles.begin(), set.tiles.end());
    }

    tileLayers_ = countTileLayers(map_.layers);
    Object* root = builder_.makePlain("Map");
    root->transform().setLocalPosition({origin, 0});
    layers(map_.layers, *root, frame, Inherited{});
    return root;
}

void MapBuilder::layers(const std::vector<TiledLayer>& list, Object& parent, const Frame& frame, const Inherited& from) {
    for (const auto& layer : list) {
        Object* o = builder_.makePlain(layer.name.empty() ? "Layer" : layer.name, &parent);
        o->transform().setLocalPosition({frame.offset(layer), 0});
        Inherited here{from.visible && layer.visible,
                       from.color * layer.tint * Color{1, 1, 1, layer.opacity}};
        switch (layer.kind) {
        case TiledLayer::Kind::Tiles: {
            // Unless told otherwise, the map's tile layers sit just behind the sprites of
            // their sorting layer, in the map's order.
            auto& r = builder_.addComponent<TileLayerRenderer>(*o);
            r.setOrderInLayer(tileLayersMade_++ - tileLayers_);
            tileLayer(layer, *o, frame, here);
            break;
        }
        case TiledLayer::Kind::Objects: objectLayer(layer, *o, frame); break;
        case TiledLayer::Kind::Group:
            if (!layer.properties.empty())
                builder_.addError(at(layer) + ": group properties mean nothing to the game ('" +
                                  layer.properties.front().name + "')");
            layers(layer.layers, *o, frame, here);
            break;
        }
    }
}

void MapBuilder::tileLayer(const TiledLayer& layer, Object& o, const Frame& frame, const Inherited& from) {
    auto& r = *o.get<TileLayerRenderer>();
    App& app = builder_.app();
    bool solid = false;
    std::string physicsLayer = app.settings().text("maps.solidLayer", "Default");
    int physicsIndex = -1;
    for (const auto& p : layer.properties) {
        auto fail = [&](const std::string& why) { builder_.addError(at(layer) + ": property '" + p.name + "': " + why); };
        if (p.name == "solid") {
            if (p.type != "bool" || !p.value.isBool()) fail("expected a bool");
            else solid = p.value.asBool();
        } else if (p.name == "sortingLayer") {
            SortingLayer sorting;
            if (!p.value.isString()) fail("expected a sorting layer name");
            else if (!findSortingLayer(app.settings(), p.value.asString(), sorting))
                fail("no sorting layer '" + p.value.asString() + "' (the settings' draw.sortingLayers has " +
                     list(sortingLayerNames(app.settings())) + ")");
            else r.setSortingLayer(sorting);
        } else if (p.name == "order") {
            if (p.type != "int" || !p.value.isIntegral()) fail("expected an int");
            else r.setOrderInLayer(static_cast<int>(std::clamp(p.value.asNumber(), -1e9, 1e9)));
        } else if (p.name == "physicsLayer") {
            if (p.type == "int" && p.value.isIntegral() && p.value.asNumber() >= 0 && p.value.asNumber() < Layers::kCount)
                physicsIndex = static_cast<int>(p.value.asNumber());
            else if (p.value.isString() && p.type != "int")
                physicsLayer = p.value.asString();
            else
                fail("expected a layer name or a number from 0 to 31");
        } else {
            fail("unknown (a tile layer knows 'solid', 'sortingLayer', 'order' and 'physicsLayer')");
        }
    }

    // Cells whose tile no tile set holds are reported once per layer, with how many there are.
    std::uint32_t badGid = 0;
    std::size_t badCells = 0, firstBad = 0;
    const int columns = layer.width, rows = layer.height;
    r.setGrid(columns, rows, {static_cast<float>(map_.tileWidth) / frame.pixelsPerUnit,
                              static_cast<float>(map_.tileHeight) / frame.pixelsPerUnit});
    r.setTiles(tiles_, frame.pixelsPerUnit);
    r.setColor(from.color);
    r.setEnabled(from.visible);
    std::vector<std::uint8_t> filled(layer.cells.size(), 0);
    for (std::size_t i = 0; i < layer.cells.size(); ++i) {
        std::uint32_t gid = layer.cells[i];
        std::uint32_t id = gid & tiled_gid::kIdMask;
        if (id == 0) continue;
        // The tile set with the highest first id at or below this id holds it, if any does.
        std::uint32_t tile = 0;
        for (std::size_t s = map_.tileSets.size(); s-- > 0;) {
            const TiledTileSet& set = map_.tileSets[s];
            if (set.firstGid > id) continue;
            std::uint32_t local = id - set.firstGid;
            if (local < set.tiles.size() && !set.tiles[local].image.empty()) tile = firstTile_[s] + local + 1;
            break;
        }
        if (!tile) {
            if (badCells++ == 0) {
                badGid = id;
                firstBad = i;
            }
            continue;
        }
        filled[i] = 1;
        const auto across = static_cast<std::size_t>(columns);
        r.setCell(static_cast<int>(i % across), static_cast<int>(i / across), {tile, tileFlips(gid)});
    }
    if (badCells) {
        std::string more = badCells > 1 ? ", and " + std::to_string(badCells - 1) + " more cells" : "";
        builder_.addError(at(layer) + ": tile " + std::to_string(badGid) + " has no tile set (column " +
                          std::to_string(firstBad % static_cast<std::size_t>(columns)) + ", row " +
                          std::to_string(firstBad / static_cast<std::size_t>(columns)) + more + ")");
    }
    if (!solid) return;
    if (physicsIndex < 0) physicsIndex = app.layers().indexOf(physicsLayer);
    if (physicsIndex < 0) {
        builder_.addError(at(layer) + ": physics layer '" + physicsLayer + "' is not in config/layers.json");
        return;
    }
    o.setTag("Obstacle");
    o.setLayer(physicsIndex);
    Vec2 cell = r.cellSize();
    for (const CellRect& box : mergeCells(columns, rows, filled)) {
        auto& shape = builder_.addComponent<BoxShape>(o);
        shape.setSize({cell.x * static_cast<float>(box.columns), cell.y * static_cast<float>(box.rows)});
        shape.setOffset({cell.x * (static_cast<float>(box.column) + static_cast<float>(box.columns) / 2),
                         cell.y * (static_cast<float>(rows - box.row) - static_cast<float>(box.rows) / 2)});
    }
}

void MapBuilder::objectLayer(const TiledLayer& layer, Object& o, const Frame& frame) {
    if (!layer.properties.empty())
        builder_.addError(at(layer) + ": object layer properties mean nothing to the game ('" +
                          layer.properties.front().name + "'); give them to the objects");
    for (const auto& t : layer.objects) {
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
    for (auto& e : errors) builder_.addError(std::move(e));
    double x, y;
    anchorOf(t, x, y);
    Vec3 world = layerObject.transform().transformPoint({frame.local(x, y), 0});
    world.z = 0;
    std::string where = t.where.substr(map_.file.size() + 2);
    Object* o = builder_.makeTemplate(t.className, world, map_.file, where, nullptr, &values);
    if (o && !t.name.empty()) o->setName(t.name);
}

void MapBuilder::markerObject(const TiledObject& t, Object& layerObject, const Frame& frame) {
    using S = TiledObject::Shape;
    bool spot = t.shape == S::Point || t.shape == S::Tile;
    bool area = t.shape == S::Rectangle;
    if (!spot && !area) return;
    double x, y;
    anchorOf(t, x, y);
    Object* o = builder_.makePlain(t.name, &layerObject);
    o->transform().setLocalPosition({frame.local(x, y), 0});
    if (area) {
        // The editor turns clockwise, the world anticlockwise.
        o->transform().setLocalRotation(static_cast<float>(-t.rotation));
        builder_.addComponent<Area>(*o).setSize(
            {static_cast<float>(t.width / frame.pixelsPerUnit), static_cast<float>(t.height / frame.pixelsPerUnit)});
    }
    for (const auto& p : t.properties) {
        if (p.name == "tag" && p.value.isString() && !p.value.asString().empty())
            o->setTag(p.value.asString());
        else
            builder_.addError(t.where + ": property '" + p.name +
                              "': an object without a class takes only a 'tag' (a text)");
    }
}

}  // namespace host
