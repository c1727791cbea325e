#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "host/core/App.h"

namespace fuzzing {

// The options of an app as `--check` makes it: headless, the host's and the game's
// classes, the game's own data (its sources and this build's generated pictures), so an
// input can name the real templates, sheets and maps.
host::AppOptions checkOptions();

// An app made with checkOptions() and the game's data installed, and the map service, as
// the data check has them. Made once per fuzz target: building a scene and discarding it
// leaves the app as it was.
std::unique_ptr<host::App> makeCheckApp();

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// An input made of several files, one after another with a NUL byte between them (no
// data file holds one): the first `count` of them, the missing ones empty, the last one
// running to the end of the input.
template <std::size_t count>
std::array<std::string_view, count> splitAtNul(std::string_view input) {
    std::array<std::string_view, count> parts{};
    for (std::size_t i = 0; i + 1 < count; ++i) {
        std::size_t at = input.find('\0');
        if (at == std::string_view::npos) {
            parts[i] = input;
            return parts;
        }
        parts[i] = input.substr(0, at);
        input.remove_prefix(at + 1);
    }
    parts[count - 1] = input;
    return parts;
}

// A fresh empty folder for one fuzz process, removed when the process ends.
const std::string& scratchFolder();
void writeFile(const std::string& path, std::string_view text);

}  // namespace fuzzing
