#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Read-only game data (scenes, templates, maps, pictures, sounds). Paths are relative,
// with "/" separators, looked up in each root in turn: the assets folder first, then the
// folder of files generated at build time. Reads go through SDL so that the same code
// reads from an Android package.
class Assets {
public:
    Assets() = default;
    explicit Assets(std::vector<std::string> roots) : roots_(std::move(roots)) {}

    void addRoot(std::string root) { roots_.push_back(std::move(root)); }
    const std::vector<std::string>& roots() const { return roots_; }

    // The whole file, or nullopt with `error` saying why.
    std::optional<std::string> read(std::string_view relative, std::string& error) const;
    bool exists(std::string_view relative) const;
    // The full path of the file as found, for messages and libraries that want a path.
    std::optional<std::string> locate(std::string_view relative) const;
    // Names of the files directly in a folder whose names end with `suffix`, sorted,
    // merged over all roots.
    std::vector<std::string> list(std::string_view folder, std::string_view suffix) const;
    // Relative paths of the files anywhere under the roots whose names end with `suffix`,
    // sorted, merged over all roots (the data check decodes every picture and font).
    std::vector<std::string> listAll(std::string_view suffix) const;

    // Rejects absolute paths and "..": data names files, it must not reach outside.
    static bool safeRelative(std::string_view relative);

private:
    std::vector<std::string> roots_;
};

// Reads or writes a whole file at a real path (profile folder, logs, screenshots).
std::optional<std::string> readWholeFile(const std::string& path, std::string& error);

}  // namespace host
