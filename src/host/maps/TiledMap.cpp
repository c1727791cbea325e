/*
 * Looks a custom property up by exact name; among duplicates the first wins.
 */
#include "host/maps/TiledMap.h"

namespace host {

const TiledProperty* findProperty(const TiledProperties& properties, std::string_view name) {
    for (const auto& p : properties)
        if (p.name == name) return &p;
    return nullptr;
}

}  // namespace host
