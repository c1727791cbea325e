/*
 * Reads the tile sets a map lists into tile tables indexed by local id. For an entry,
 * readTiledTileSets takes the first global id from the map, finds the body in the entry itself or
 * in an external file, and passes it to readGrid when it names one image, or else to
 * readCollection. Both resolve and measure images through findImage, relative to the file that
 * holds the body. A set whose body was found is added even if its tiles failed, so callers must
 * check the shared error list.
 */
#include "host/maps/TiledTileSetReader.h"

#include <algorithm>

#include "host/maps/MapPaths.h"
#include "host/maps/TiledJson.h"

namespace host {

namespace {

constexpr int kLargestSide = 1 << 16;
// A tile set cut from a huge image into tiny tiles must not eat the memory.
constexpr int kMostTiles = 1 << 20;

// The asset path of an image named in a tile set, checked and measured.
bool findImage(TiledJson& j, const std::string& file, const std::string& image, const TiledMapSources& sources,
               std::string& path, int& width, int& height) {
    auto found = pathBeside(file, image);
    if (!found) {
        j.fail("image '" + image + "' must be a path beside the tile set, inside the game's assets");
        return false;
    }
    std::string error;
    // An empty imageSize function counts as a failure, since calling it would throw.
    if (!sources.imageSize || !sources.imageSize(*found, width, height, error)) {
        j.fail("image '" + image + "': " + (error.empty() ? "cannot be read" : error));
        return false;
    }
    path = *found;
    return true;
}

void readGrid(TiledJson& j, const std::string& file, const std::string& image, const TiledMapSources& sources,
              TiledTileSet& out) {
    int tileWidth = j.integer("tilewidth", 0, 1, kLargestSide, true);
    int tileHeight = j.integer("tileheight", 0, 1, kLargestSide, true);
    int margin = j.integer("margin", 0, 0, kLargestSide);
    int spacing = j.integer("spacing", 0, 0, kLargestSide);
    std::string path;
    int width = 0, height = 0;
    // findImage runs first so that an image problem is reported even when a tile size was bad. A
    // bad tile size reads as 0 and, with no spacing, would divide by zero below.
    if (!findImage(j, file, image, sources, path, width, height) || tileWidth <= 0 || tileHeight <= 0) return;
    // The last tile needs no spacing after it, so one spacing is added before dividing: 70 pixels
    // with tiles of 16, spacing 2 and no margin give 72 / 18 = 4. The size test comes first
    // because a margin wider than the image could make both counts negative, and their product
    // would then pass as positive.
    long long columns = width >= 2 * margin + tileWidth ? (width - 2 * margin + spacing) / (tileWidth + spacing) : 0;
    long long rows = height >= 2 * margin + tileHeight ? (height - 2 * margin + spacing) / (tileHeight + spacing) : 0;
    if (columns * rows == 0) {
        j.fail("image '" + image + "' (" + std::to_string(width) + " x " + std::to_string(height) + ") holds no " +
               std::to_string(tileWidth) + " x " + std::to_string(tileHeight) + " tile");
        return;
    }
    // The product is taken in 64 bits and tested before it is narrowed to int.
    if (columns * rows > kMostTiles) {
        j.fail("image '" + image + "' cuts into more than " + std::to_string(kMostTiles) + " tiles");
        return;
    }
    int count = static_cast<int>(columns * rows);
    // A tile count the editor saved below what fits is the designer's choice; above it,
    // the image has shrunk since and those tiles no longer exist.
    int saved = j.integer("tilecount", 0, 0, kMostTiles);
    if (saved > 0) count = std::min(count, saved);
    out.tiles.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Local ids run row by row from the top left. With 4 columns, id 5 is column 1, row 1;
        // with tiles of 16, spacing 2 and no margin it starts at x = 18, y = 18.
        int column = static_cast<int>(i % columns), row = static_cast<int>(i / columns);
        out.tiles.push_back({path, {margin + column * (tileWidth + spacing), margin + row * (tileHeight + spacing),
                                    tileWidth, tileHeight}});
    }
}

void readCollection(TiledJson& j, const std::string& file, const TiledMapSources& sources, TiledTileSet& out,
                    std::vector<std::string>& errors) {
    const DataValue* tiles = j.list("tiles", false);
    if (!tiles) {
        j.fail("has neither an 'image' nor 'tiles' with images");
        return;
    }
    for (std::size_t i = 0; i < tiles->items().size(); ++i) {
        const DataValue& t = tiles->items()[i];
        const DataValue* id = t.find("id");
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) about "[" + text.
        std::string where = j.context();
        where.append(": tile ");
        if (id)
            where.append(id->describe());
        else
            where.append("[").append(std::to_string(i)).append("]");
        TiledJson tile(t, where, errors);
        if (!t.isObject()) {
            tile.fail("expected an object");
            continue;
        }
        // The fallback -1 marks a bad id. The image is still read before the entry is dropped, so
        // a wrong type there is reported as well.
        int local = tile.integer("id", -1, 0, kMostTiles - 1, true);
        std::string image = tile.text("image");
        if (local < 0) continue;
        if (image.empty()) {
            tile.fail("has no 'image' (a tile set is either one image or one image per tile)");
            continue;
        }
        std::string path;
        int width = 0, height = 0;
        if (!findImage(tile, file, image, sources, path, width, height)) continue;
        // Ids may have gaps and come out of order. Ids 0 and 3 make a table of 4 in which 1 and 2
        // keep empty images; a repeated id overwrites the earlier tile.
        if (out.tiles.size() <= static_cast<std::size_t>(local)) out.tiles.resize(static_cast<std::size_t>(local) + 1);
        out.tiles[static_cast<std::size_t>(local)] = {path, {0, 0, width, height}};
    }
}

}  // namespace

void readTiledTileSets(const DataValue& list, const std::string& mapFile, const TiledMapSources& sources,
                       std::vector<TiledTileSet>& out, std::vector<std::string>& errors) {
    for (std::size_t i = 0; i < list.items().size(); ++i) {
        const DataValue& entry = list.items()[i];
        std::string where = mapFile + ": tilesets[" + std::to_string(i) + "]";
        if (!entry.isObject()) {
            errors.push_back(where + ": expected an object");
            continue;
        }
        TiledJson e(entry, where, errors);
        TiledTileSet set;
        set.firstGid = static_cast<std::uint32_t>(e.integer("firstgid", 0, 1, static_cast<int>(tiled_gid::kIdMask), true));
        // 0 is the fallback, below the lowest valid id, so the error has already been recorded.
        if (set.firstGid == 0) continue;

        // An external tile set lives in its own file; its images are named from there.
        std::string file = mapFile;
        // Declared out here because `body` may point at it, and it has to live until the set has
        // been read.
        DataValue external;
        const DataValue* body = &entry;
        if (const DataValue* source = entry.find("source")) {
            if (!source->isString()) {
                e.fail("'source': expected a file name, got " + source->describe());
                continue;
            }
            const std::string& name = source->asString();
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tsx") == 0) {
                e.fail("tile set '" + name + "' is saved as XML; export it as a JSON tile set (.tsj)");
                continue;
            }
            auto found = pathBeside(mapFile, name);
            std::string error;
            if (!found) {
                e.fail("tile set '" + name + "' must be a path beside the map, inside the game's assets");
                continue;
            }
            if (!sources.readJson || !sources.readJson(*found, external, error)) {
                e.fail("tile set '" + name + "': " + error);
                continue;
            }
            if (!external.isObject()) {
                errors.push_back(*found + ": expected a tile set object");
                continue;
            }
            file = *found;
            body = &external;
        }
        std::string label = body->find("name") && body->find("name")->isString() ? body->find("name")->asString() : "";
        TiledJson j(*body, file + ": tile set '" + label + "'", errors);
        set.name = label;
        // A body without a type is accepted; a wrong one is reported, and reading goes on to find
        // further problems.
        if (const DataValue* type = body->find("type"); type && type->isString() && type->asString() != "tileset")
            j.fail("is a " + type->asString() + ", not a tile set");
        std::string image = j.text("image");
        if (!image.empty())
            readGrid(j, file, image, sources, set);
        else
            readCollection(j, file, sources, set, errors);
        out.push_back(std::move(set));
    }
    // TiledMap promises its sets in order of their first ids, whatever order the file has. Being
    // stable, the sort leaves sets with equal first ids in the file's order.
    std::stable_sort(out.begin(), out.end(),
                     [](const TiledTileSet& a, const TiledTileSet& b) { return a.firstGid < b.firstGid; });
}

}  // namespace host
