/*
 * Turns the custom properties of an object into name and value pairs, choosing the conversion by
 * the property's type. A property that cannot be converted adds an error and no value, and the
 * loop goes on, so the result can be shorter than the property list and the caller has to look at
 * the errors.
 */
#include "host/maps/TiledPropertyValues.h"

#include <cstdio>

#include "host/maps/MapPaths.h"
#include "host/maps/TiledJson.h"

namespace host {

namespace {
std::string colorText(Color c) {
    // Adding 0.5 rounds to the nearest byte, as the cast alone cuts off. Alpha moves from first to
    // last: Tiled's "#80ff0000" comes out as "#ff000080".
    auto byte = [](float v) { return static_cast<unsigned>(v * 255.0f + 0.5f); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}
}  // namespace

std::vector<DataValue::Member> templateValues(const TiledObject& object, const std::string& mapFile,
                                              std::vector<std::string>& errors) {
    std::vector<DataValue::Member> values;
    for (const auto& p : object.properties) {
        auto fail = [&](const std::string& why) { errors.push_back(object.where + ": property '" + p.name + "': " + why); };
        if (p.type == "object" || p.type == "class") {
            fail("a property of type " + p.type +
                 " has no per-object value; give an object as its path in a text property");
        } else if (p.type == "color") {
            Color c;
            if (p.value.isString() && parseTiledColor(p.value.asString(), c))
                values.emplace_back(p.name, DataValue::string(colorText(c)));
            else
                fail("the colour is not set");
        } else if (p.type == "file") {
            // An empty file value is passed on as an empty text without a path lookup and is no
            // error, unlike an unset colour.
            if (!p.value.isString() || p.value.asString().empty()) {
                values.emplace_back(p.name, DataValue::string(""));
            } else if (auto path = pathBeside(mapFile, p.value.asString())) {
                values.emplace_back(p.name, DataValue::string(*path));
            } else {
                fail("file '" + p.value.asString() + "' lies outside the game's assets");
            }
        } else {
            values.emplace_back(p.name, p.value);
        }
    }
    return values;
}

}  // namespace host
