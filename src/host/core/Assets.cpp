/*
 * Finds and reads game files through an ordered list of root folders. A relative path must pass
 * safeRelative; locate then tries the roots in turn and the first regular file wins, so an earlier
 * root overrides a later one. read hands the path found to readRW, which loads the file whole
 * under a size limit. list and listAll merge names from all roots, while readWholeFile takes its
 * path as given, with neither roots nor path rules.
 */
#include "host/core/Assets.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>

namespace host {

namespace {
// An empty root leaves the path relative to the working directory; adding a slash there would make
// it absolute.
std::string join(const std::string& root, std::string_view rel) {
    if (root.empty()) return std::string(rel);
    std::string out = root;
    if (out.back() != '/') out += '/';
    out += rel;
    return out;
}

// Larger than any file the game reads; a file past it is a mistake, not data.
constexpr std::uint64_t kLargestFile = 256u << 20;

std::optional<std::string> readRW(const std::string& path, std::string& error) {
    // A folder opens for reading like a file, and reports a size of many exabytes: only
    // regular files (and what stands for one: a pipe, a link to a file) are read.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        error = "cannot read " + path + ": it is a folder, not a file";
        return std::nullopt;
    }
    SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
    if (!rw) {
        error = "cannot open " + path + ": " + SDL_GetError();
        return std::nullopt;
    }
    std::string data;
    // The size can be unknown (negative) or zero, as for a pipe, so it serves only for an early
    // refusal and to reserve room. The loop below reads until nothing more comes.
    Sint64 size = SDL_RWsize(rw);
    if (size > 0 && static_cast<std::uint64_t>(size) > kLargestFile) {
        SDL_RWclose(rw);
        error = "cannot read " + path + ": it is larger than " + std::to_string(kLargestFile >> 20) + " MiB";
        return std::nullopt;
    }
    if (size > 0) data.reserve(static_cast<std::size_t>(size));
    char buf[65536];
    for (;;) {
        size_t n = SDL_RWread(rw, buf, 1, sizeof buf);
        if (n == 0) break;
        data.append(buf, n);
        // Counted again on the bytes really read, as the reported size may be missing or outdated.
        // The data passes the limit by at most one buffer before it is refused.
        if (data.size() > kLargestFile) {
            SDL_RWclose(rw);
            error = "cannot read " + path + ": it is larger than " + std::to_string(kLargestFile >> 20) + " MiB";
            return std::nullopt;
        }
    }
    SDL_RWclose(rw);
    return data;
}
}  // namespace

// Refuses absolute paths, anything with a colon (drive letters) and any part that is exactly "..".
// Both slashes separate parts on every platform: "maps/../x" is refused, while "a..b" passes.
bool Assets::safeRelative(std::string_view rel) {
    if (rel.empty() || rel.front() == '/' || rel.front() == '\\') return false;
    if (rel.find(':') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (start <= rel.size()) {
        std::size_t end = rel.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = rel.size();
        if (rel.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Assets::locate(std::string_view relative) const {
    if (!safeRelative(relative)) return std::nullopt;
    for (const auto& root : roots_) {
        std::string p = join(root, relative);
        std::error_code ec;
        // The error code form does not throw: a root that cannot be looked into counts as not
        // having the file, and the next is tried.
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return std::nullopt;
}

bool Assets::exists(std::string_view relative) const { return locate(relative).has_value(); }

std::optional<std::string> Assets::read(std::string_view relative, std::string& error) const {
    // locate would refuse the path too, but its empty result could not be told from a missing file
    // in the message.
    if (!safeRelative(relative)) {
        error = "refused path '" + std::string(relative) + "' (must be relative, without '..')";
        return std::nullopt;
    }
    auto found = locate(relative);
    if (!found) {
        error = "missing file " + std::string(relative);
        return std::nullopt;
    }
    return readRW(*found, error);
}

std::vector<std::string> Assets::list(std::string_view folder, std::string_view suffix) const {
    // A set, so a name found in several roots is listed once, and the order does not depend on the
    // file system.
    std::set<std::string> names;
    if (!safeRelative(folder)) return {};
    for (const auto& root : roots_) {
        std::error_code ec;
        // A root without this folder sets ec, which ends the loop for that root only.
        for (auto it = std::filesystem::directory_iterator(join(root, folder), ec);
             !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string name = it->path().filename().string();
            // The length test comes first because the subtraction would wrap for a name shorter
            // than the suffix. For "a.json" and ".json" the comparison starts at 6 - 5 = 1.
            if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.insert(name);
        }
    }
    return {names.begin(), names.end()};
}

std::vector<std::string> Assets::listAll(std::string_view suffix) const {
    namespace fs = std::filesystem;
    std::set<std::string> names;
    for (const auto& root : roots_) {
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (!it->is_regular_file(ec)) continue;
            std::string name = it->path().filename().string();
            if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
                continue;
            // Stored relative to its root with forward slashes, a form read accepts:
            // "assets/maps/a.json" under "assets" becomes "maps/a.json".
            names.insert(it->path().lexically_relative(root).generic_string());
        }
    }
    return {names.begin(), names.end()};
}

std::optional<std::string> readWholeFile(const std::string& path, std::string& error) { return readRW(path, error); }

}  // namespace host
