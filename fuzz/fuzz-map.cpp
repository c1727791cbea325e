// A Tiled map and its tile set, read and built as a scene that names the map: the reader
// checks both files, the map builder makes the layers, tiles, solid shapes and the
// objects of the object layers (templates included).
#include <string>
#include <vector>

#include "FuzzApp.h"
#include "host/data/SceneBuilder.h"
#include "host/data/SceneData.h"
#include "host/maps/Maps.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto app = [] {
        auto made = fuzzing::makeCheckApp();
        host::sceneData(*made).catalog().putScene("FuzzMap", R"({"map": "maps/fuzz.tmj", "objects": []})");
        return made;
    }();
    // Input: the map, NUL, the tile set it may name as "fuzz.tsj".
    auto [map, tileSet] = fuzzing::splitAtNul<2>(fuzzing::asText(data, size));
    host::Maps& maps = *app->service<host::Maps>();
    maps.putFile("maps/fuzz.tsj", std::string(tileSet));
    maps.putFile("maps/fuzz.tmj", std::string(map));
    host::SceneData& scenes = host::sceneData(*app);
    std::vector<std::string> errors;
    if (const host::SceneSpec* desc = scenes.catalog().scene("FuzzMap", errors)) {
        host::SceneBuilder builder(*app);
        scenes.build(builder, *desc);
        builder.discard();
    }
    return 0;
}
