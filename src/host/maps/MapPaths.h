#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace host {

// The asset path of a file that `relative` names from the folder of the asset `file`
// ("maps/level.tmj" and "../art/tiles.png" give "art/tiles.png"), as Tiled writes paths
// in maps and tile sets. Nothing when it is absolute or climbs out of the asset folders.
std::optional<std::string> pathBeside(std::string_view file, std::string_view relative);

}  // namespace host
