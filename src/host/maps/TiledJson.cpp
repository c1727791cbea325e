/*
 * Reads members out of a parsed JSON object through typed getters that check a value before
 * converting it. A getter looks its key up in the object, hands back the fallback when the key is
 * absent, and appends a message to the caller's error list when the value is bad. The value
 * getters return no success flag, so a caller that must tell failure from a real value picks a
 * fallback outside the accepted range or compares the error count before and after. Colour texts
 * go through a free parser that reports by its return value instead.
 */
#include "host/maps/TiledJson.h"

#include <cmath>

namespace host {

void TiledJson::fail(const std::string& message) { errors_.push_back(context_ + ": " + message); }

// Built by appending: GCC 12 at -O3 warns falsely (-Wrestrict) about "'" + std::string(key).
void TiledJson::failAt(std::string_view key, std::string_view message) {
    std::string text = "'";
    text.append(key).append("'").append(message);
    fail(text);
}

int TiledJson::integer(std::string_view key, int fallback, int low, int high, bool required) {
    const DataValue* v = object_.find(key);
    if (!v) {
        if (required) failAt(key, " is missing");
        return fallback;
    }
    // NaN differs from itself and so fails the floor test, and an infinity fails the range test,
    // so the cast below gets a whole number that fits an int. 3.0 passes as 3; 3.5 is refused.
    if (!v->isNumber() || v->asNumber() != std::floor(v->asNumber()) || v->asNumber() < low || v->asNumber() > high) {
        failAt(key, ": expected a whole number from " + std::to_string(low) + " to " +
             std::to_string(high) + ", got " + v->describe());
        return fallback;
    }
    return static_cast<int>(v->asNumber());
}

double TiledJson::number(std::string_view key, double fallback) {
    const DataValue* v = object_.find(key);
    if (!v) return fallback;
    if (!v->isNumber() || !std::isfinite(v->asNumber())) {
        failAt(key, ": expected a number, got " + v->describe());
        return fallback;
    }
    return v->asNumber();
}

std::string TiledJson::text(std::string_view key, std::string fallback) {
    const DataValue* v = object_.find(key);
    if (!v) return fallback;
    if (!v->isString()) {
        failAt(key, ": expected a text, got " + v->describe());
        return fallback;
    }
    return v->asString();
}

bool TiledJson::flag(std::string_view key, bool fallback) {
    const DataValue* v = object_.find(key);
    if (!v) return fallback;
    if (!v->isBool()) {
        failAt(key, ": expected true or false, got " + v->describe());
        return fallback;
    }
    return v->asBool();
}

const DataValue* TiledJson::list(std::string_view key, bool required) {
    const DataValue* v = object_.find(key);
    if (!v) {
        if (required) failAt(key, " is missing");
        return nullptr;
    }
    if (!v->isArray()) {
        failAt(key, ": expected a list, got " + v->describe());
        return nullptr;
    }
    return v;
}

Color TiledJson::color(std::string_view key, Color fallback) {
    const DataValue* v = object_.find(key);
    if (!v) return fallback;
    // Parsed into a local because the parser may have written some channels before it meets a bad
    // digit; the fallback stays untouched.
    Color c;
    if (!v->isString() || !parseTiledColor(v->asString(), c)) {
        failAt(key, ": expected a colour \"#aarrggbb\", got " + v->describe());
        return fallback;
    }
    return c;
}

TiledProperties TiledJson::properties() {
    TiledProperties out;
    const DataValue* v = object_.find("properties");
    if (!v) return out;
    if (!v->isArray()) {
        fail("'properties': expected a list (the form Tiled 1.2 and later save), got " + v->describe());
        return out;
    }
    for (std::size_t i = 0; i < v->items().size(); ++i) {
        const DataValue& item = v->items()[i];
        const DataValue* name = item.find("name");
        const DataValue* value = item.find("value");
        // A malformed entry is reported and skipped, so the rest of the list is still read.
        if (!item.isObject() || !name || !name->isString() || !value) {
            fail("properties[" + std::to_string(i) + "]: expected {\"name\", \"type\", \"value\"}");
            continue;
        }
        // The type stays "string" when the entry names none, or names it with something other than
        // a text.
        TiledProperty p{name->asString(), "string", *value};
        if (const DataValue* type = item.find("type"); type && type->isString()) p.type = type->asString();
        out.push_back(std::move(p));
    }
    return out;
}

bool parseTiledColor(std::string_view text, Color& out) {
    if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
    auto hex = [&](std::size_t at, float& channel) {
        unsigned value = 0;
        for (std::size_t i = at; i < at + 2; ++i) {
            char c = text[i];
            unsigned d = c >= '0' && c <= '9'   ? static_cast<unsigned>(c - '0')
                         : c >= 'a' && c <= 'f' ? static_cast<unsigned>(c - 'a' + 10)
                         : c >= 'A' && c <= 'F' ? static_cast<unsigned>(c - 'A' + 10)
                                                : 16u;
            // 16 stands for a character that is no hex digit.
            if (d > 15) return false;
            value = value * 16 + d;
        }
        channel = static_cast<float>(value) / 255.0f;
        return true;
    };
    // Tiled puts the alpha first.
    std::size_t rgb = text.size() == 9 ? 3 : 1;
    // Without alpha digits the colour is opaque. "#80ff0000" has its rgb at 3 and gives a =
    // 128/255, about 0.5, with r = 1 and g = b = 0; "#ff0000" has it at 1 and gives the same red
    // with a = 1.
    out.a = 1;
    if (text.size() == 9 && !hex(1, out.a)) return false;
    return hex(rgb, out.r) && hex(rgb + 2, out.g) && hex(rgb + 4, out.b);
}

}  // namespace host
