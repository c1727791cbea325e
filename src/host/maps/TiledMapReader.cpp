/*
 * Turns the parsed JSON of a map into a TiledMap, collecting problems as it goes. readTiledMap
 * reads the map's own members and its tile sets first, then MapReader walks the layer tree,
 * calling itself for groups, and sends tile layers to its cell decoder and object layers to the
 * object reader. The map's size must be read before the layers, since a tile layer is checked
 * against it. Success is judged by whether the shared error list grew, so after a failure the
 * output may be partly filled and is not to be used.
 */
#include "host/maps/TiledMapReader.h"

#include "host/maps/TiledJson.h"
#include "host/maps/TiledObjectReader.h"
#include "host/maps/TiledTileSetReader.h"

namespace host {

namespace {

constexpr int kLargestMapSide = 4096;
constexpr int kLargestTileSide = 4096;
// Bounds the recursion of MapReader::layers, so that the file does not decide how deep the stack
// goes: groups at depths 0 to 31 are entered, one at depth 32 is refused.
constexpr int kDeepestGroup = 32;

// Standard base64; Tiled writes the tile ids of a layer as little-endian 32-bit numbers.
bool decodeBase64(std::string_view text, std::vector<std::uint8_t>& out) {
    auto value = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    // The low `held` bits of `bits` are still waiting to be written. Six come in per character and
    // eight go out per byte, so `held` peaks at 12, and bits shifted off the top have already been
    // output. "AQAAAA==" carries 36 bits: the bytes 1, 0, 0, 0, which are the cell id 1, and four
    // left over that are dropped.
    std::uint32_t bits = 0;
    int held = 0;
    bool ended = false;
    for (char c : text) {
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        if (c == '=') {
            ended = true;
            continue;
        }
        int v = value(c);
        // After the first '=' just more padding and white space may follow; a further digit makes
        // the text invalid.
        if (v < 0 || ended) return false;
        bits = (bits << 6) | static_cast<std::uint32_t>(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            out.push_back(static_cast<std::uint8_t>((bits >> held) & 0xffu));
        }
    }
    return true;
}

class MapReader {
public:
    MapReader(const std::string& file, std::vector<std::string>& errors) : file_(file), errors_(errors) {}

    void layers(const DataValue& list, const std::string& groupPath, int depth, std::vector<TiledLayer>& out,
                const TiledMap& map) {
        for (std::size_t i = 0; i < list.items().size(); ++i) {
            const DataValue& v = list.items()[i];
            const DataValue* name = v.find("name");
            // A nameless layer goes by its position in messages, such as "Deco/layers[2]" for the
            // third layer of group Deco, while its name stays empty.
            std::string own = name && name->isString() ? name->asString() : "layers[" + std::to_string(i) + "]";
            TiledLayer layer;
            layer.name = name && name->isString() ? name->asString() : "";
            layer.path = groupPath.empty() ? own : groupPath + "/" + own;
            TiledJson j(v, file_ + ": layer '" + layer.path + "'", errors_);
            if (!v.isObject()) {
                j.fail("expected an object");
                continue;
            }
            layer.visible = j.flag("visible", true);
            layer.opacity = static_cast<float>(j.number("opacity", 1));
            if (layer.opacity < 0 || layer.opacity > 1) {
                j.fail("'opacity' must be from 0 to 1");
                layer.opacity = 1;
            }
            layer.tint = j.color("tintcolor", Color{});
            layer.offsetX = j.number("offsetx", 0);
            layer.offsetY = j.number("offsety", 0);
            layer.properties = j.properties();
            std::string type = j.text("type");
            if (type == "tilelayer") {
                layer.kind = TiledLayer::Kind::Tiles;
                tiles(j, layer, map);
            } else if (type == "objectgroup") {
                layer.kind = TiledLayer::Kind::Objects;
                if (const DataValue* objects = j.list("objects", true))
                    readTiledObjects(*objects, j.context(), layer.objects, errors_);
            } else if (type == "group") {
                layer.kind = TiledLayer::Kind::Group;
                if (depth >= kDeepestGroup) {
                    j.fail("groups nest deeper than " + std::to_string(kDeepestGroup));
                    continue;
                }
                if (const DataValue* inner = j.list("layers", true))
                    layers(*inner, layer.path, depth + 1, layer.layers, map);
            } else if (type == "imagelayer") {
                j.fail("image layers are not drawn by the game; use a tile layer, or a sprite in the scene");
                continue;
            } else {
                j.fail("unknown layer type '" + type + "'");
                continue;
            }
            // Layers keep the file's order. A tile layer whose cells could not be read is added
            // too, with no cells; the error already recorded makes readTiledMap return false.
            out.push_back(std::move(layer));
        }
    }

private:
    void tiles(TiledJson& j, TiledLayer& layer, const TiledMap& map) {
        if (j.find("chunks")) {
            j.fail("holds chunks of an infinite map; untick 'Infinite' in the map's properties");
            return;
        }
        layer.width = j.integer("width", 0, 0, kLargestMapSide, true);
        layer.height = j.integer("height", 0, 0, kLargestMapSide, true);
        if (layer.width != map.width || layer.height != map.height) {
            j.fail("is " + std::to_string(layer.width) + " x " + std::to_string(layer.height) + " tiles, the map " +
                   std::to_string(map.width) + " x " + std::to_string(map.height));
            return;
        }
        // Both sides equal the map's and are at most 4096, so the count is at most 16,777,216, and
        // four times that still fits a 32-bit size.
        const std::size_t count = static_cast<std::size_t>(layer.width) * static_cast<std::size_t>(layer.height);
        const DataValue* data = j.find("data");
        std::string encoding = j.text("encoding", "csv");
        std::string compression = j.text("compression");
        if (!data) {
            j.fail("'data' is missing");
            return;
        }
        if (!compression.empty()) {
            j.fail("tile data compressed with " + compression +
                   " cannot be read; set the map's 'Tile Layer Format' to CSV or Base64 (uncompressed)");
            return;
        }
        layer.cells.reserve(count);
        if (encoding == "base64") {
            std::vector<std::uint8_t> bytes;
            if (!data->isString() || !decodeBase64(data->asString(), bytes)) {
                j.fail("'data' is not base64 text");
                return;
            }
            // Checked before the loop because the loop reads up to index count * 4 - 1 without
            // further tests.
            if (bytes.size() != count * 4) {
                j.fail("'data' holds " + std::to_string(bytes.size() / 4) + " cells, expected " + std::to_string(count));
                return;
            }
            // Put together by shifts, so the result does not depend on the machine's byte order:
            // the bytes 1, 0, 0, 128 give 0x80000001, tile id 1 with kFlipX set.
            for (std::size_t i = 0; i < count; ++i)
                layer.cells.push_back(static_cast<std::uint32_t>(bytes[i * 4]) |
                                      static_cast<std::uint32_t>(bytes[i * 4 + 1]) << 8 |
                                      static_cast<std::uint32_t>(bytes[i * 4 + 2]) << 16 |
                                      static_cast<std::uint32_t>(bytes[i * 4 + 3]) << 24);
            return;
        }
        if (encoding != "csv") {
            j.fail("unknown 'encoding' '" + encoding + "'");
            return;
        }
        if (!data->isArray() || data->items().size() != count) {
            j.fail("'data': expected a list of " + std::to_string(count) + " tile ids, got " +
                   (data->isArray() ? std::to_string(data->items().size()) + " items" : data->describe()));
            return;
        }
        for (std::size_t i = 0; i < count; ++i) {
            const DataValue& v = data->items()[i];
            // The limit is the largest 32-bit value rather than kIdMask because the flip bits sit
            // above the id: 2147483649 is id 1 with kFlipX set.
            if (!v.isIntegral() || v.asNumber() < 0 || v.asNumber() > 4294967295.0) {
                j.fail("'data' item " + std::to_string(i) + ": " + v.describe() + " is not a tile id");
                // Leaves the cells either complete or empty, so no half-read layer remains.
                layer.cells.clear();
                return;
            }
            layer.cells.push_back(static_cast<std::uint32_t>(v.asNumber()));
        }
    }

    const std::string& file_;
    std::vector<std::string>& errors_;
};

}  // namespace

bool readTiledMap(const DataValue& json, const std::string& file, const TiledMapSources& sources, TiledMap& out,
                  std::vector<std::string>& errors) {
    // `errors` may already hold messages from earlier work, so success is measured against its
    // size on entry.
    const std::size_t before = errors.size();
    out = TiledMap{};
    out.file = file;
    if (!json.isObject()) {
        errors.push_back(file + ": expected a Tiled map (a JSON object)");
        return false;
    }
    TiledJson j(json, file, errors);
    // A missing type is let through. A different one ends the read at once, as going on would bury
    // the real cause under messages about missing members.
    if (const DataValue* type = json.find("type"); type && type->isString() && type->asString() != "map") {
        j.fail("is a " + type->asString() + ", not a map");
        return false;
    }
    std::string orientation = j.text("orientation", "orthogonal");
    if (orientation != "orthogonal") j.fail("is " + orientation + "; the game draws orthogonal maps only");
    if (j.flag("infinite", false)) j.fail("is infinite; untick 'Infinite' in the map's properties");
    // The fallback 0 lies below the lowest accepted value, 1, so a side of 0 later means that it
    // was missing or wrong.
    out.width = j.integer("width", 0, 1, kLargestMapSide, true);
    out.height = j.integer("height", 0, 1, kLargestMapSide, true);
    out.tileWidth = j.integer("tilewidth", 0, 1, kLargestTileSide, true);
    out.tileHeight = j.integer("tileheight", 0, 1, kLargestTileSide, true);
    out.properties = j.properties();
    if (const DataValue* sets = j.list("tilesets", false)) readTiledTileSets(*sets, file, sources, out.tileSets, errors);
    const DataValue* layers = j.list("layers", true);
    // The layers' sizes are checked against the map's, so a bad map size ends here.
    bool sized = out.width > 0 && out.height > 0 && out.tileWidth > 0 && out.tileHeight > 0;
    if (!sized || !layers) return false;
    // `out` is passed twice: its layers are filled while its size is read through the const
    // reference. MapReader must not rely on the map's layers during the walk, as they are
    // incomplete.
    MapReader(file, errors).layers(*layers, "", 0, out.layers, out);
    return errors.size() == before;
}

}  // namespace host
