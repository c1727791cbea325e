#include "host/core/Settings.h"

namespace host {

void Settings::merge(const DataValue& v, const std::string& prefix) {
    if (!v.isObject()) return;
    for (const auto& [key, value] : v.members()) {
        std::string full = prefix.empty() ? key : prefix + "." + key;
        if (value.isObject())
            merge(value, full);
        else
            values_.set(full, value);
    }
}

double Settings::number(std::string_view key, double fallback) const {
    const DataValue* v = values_.find(key);
    return v && v->isNumber() ? v->asNumber() : fallback;
}

std::string Settings::text(std::string_view key, std::string fallback) const {
    const DataValue* v = values_.find(key);
    return v && v->isString() ? v->asString() : fallback;
}

bool Settings::flag(std::string_view key, bool fallback) const {
    const DataValue* v = values_.find(key);
    return v && v->isBool() ? v->asBool() : fallback;
}

}  // namespace host
