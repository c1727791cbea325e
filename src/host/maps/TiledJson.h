#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "host/core/Vec.h"
#include "host/core/DataValue.h"
#include "host/maps/TiledMap.h"

namespace host {

// Typed members of one object of a Tiled JSON file. A member of the wrong type or out of
// range is reported as "<context>: '<key>': expected ..., got ..." and reads as the
// fallback, so that one pass finds every problem of a file.
class TiledJson {
public:
    TiledJson(const DataValue& object, std::string context, std::vector<std::string>& errors)
        : object_(object), context_(std::move(context)), errors_(errors) {}

    const DataValue& object() const { return object_; }
    const std::string& context() const { return context_; }
    const DataValue* find(std::string_view key) const { return object_.find(key); }

    int integer(std::string_view key, int fallback, int low, int high, bool required = false);
    double number(std::string_view key, double fallback);
    std::string text(std::string_view key, std::string fallback = {});
    bool flag(std::string_view key, bool fallback);
    // A list member; null (reported when required) when absent or not a list.
    const DataValue* list(std::string_view key, bool required);
    // "#AARRGGBB" or "#RRGGBB", as Tiled writes colours.
    Color color(std::string_view key, Color fallback);
    TiledProperties properties();

    void fail(const std::string& message);

private:
    void failAt(std::string_view key, std::string_view message);

    const DataValue& object_;
    std::string context_;
    std::vector<std::string>& errors_;
};

// A Tiled colour text as a colour; false when it is not one.
bool parseTiledColor(std::string_view text, Color& out);

}  // namespace host
