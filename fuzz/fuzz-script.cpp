// An input script (--script): parsed, then its first frames' events fed to an app and a
// frame run, so the queued taps, presses and stick moves are looked up too.
#include <string>

#include "FuzzApp.h"
#include "host/platform/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto app = [] {
        auto made = fuzzing::makeCheckApp();
        made->loadSceneFromText(R"({"objects": [{"name": "Hud", "children": [{"name": "Jump"}]}]})", "Script");
        return made;
    }();
    host::InputScript script;
    std::string error;
    if (!script.parse(std::string(fuzzing::asText(data, size)), error)) return 0;
    for (std::uint64_t frame = 1; frame <= 4; ++frame) script.apply(*app, frame);
    app->runFrame(1.0f / 60);
    return 0;
}
