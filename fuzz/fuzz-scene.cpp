// A scene file, read and built the way `--check` builds every scene: the catalog parses
// and reads it, the builder makes its objects (its map and the templates it names
// included) and binds their values, then throws them away.
#include <string>
#include <vector>

#include "FuzzApp.h"
#include "host/data/SceneBuilder.h"
#include "host/data/SceneData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto app = fuzzing::makeCheckApp();
    host::SceneData& scenes = host::sceneData(*app);
    scenes.catalog().putScene("Fuzz", std::string(fuzzing::asText(data, size)));
    std::vector<std::string> errors;
    if (const host::SceneSpec* desc = scenes.catalog().scene("Fuzz", errors)) {
        host::SceneBuilder builder(*app);
        scenes.build(builder, *desc);
        builder.discard();
    }
    return 0;
}
