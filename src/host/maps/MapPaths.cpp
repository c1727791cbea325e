/*
 * Resolves a relative path by stacking the parts of the file's folder and then of the relative
 * path, with ".." removing the last one.
 */
#include "host/maps/MapPaths.h"

#include <vector>

namespace host {

std::optional<std::string> pathBeside(std::string_view file, std::string_view relative) {
    // The colon test refuses drive letters and URLs.
    if (relative.empty() || relative.front() == '/' || relative.find(':') != std::string_view::npos) return std::nullopt;
    std::vector<std::string_view> parts;
    auto slash = file.rfind('/');
    std::string_view folder = slash == std::string_view::npos ? std::string_view{} : file.substr(0, slash);
    auto split = [&parts](std::string_view path) {
        std::size_t start = 0;
        while (start <= path.size()) {
            std::size_t end = path.find_first_of("/\\", start);
            if (end == std::string_view::npos) end = path.size();
            std::string_view part = path.substr(start, end - start);
            if (part == "..") {
                // Climbing above the top fails at once: from "maps/level.tmj", "../../a.png" gives
                // nothing.
                if (parts.empty()) return false;
                parts.pop_back();
            } else if (!part.empty() && part != ".") {
                // Parts are views into the arguments, so they are joined into a new string before
                // returning.
                parts.push_back(part);
            }
            start = end + 1;
        }
        return true;
    };
    // The folder must be split first, so that ".." has its parts to remove.
    if (!split(folder) || !split(relative) || parts.empty()) return std::nullopt;
    std::string out;
    for (auto p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

}  // namespace host
