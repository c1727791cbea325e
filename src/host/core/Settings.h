#pragma once
#include <string>
#include <string_view>

#include "host/core/DataValue.h"

namespace host {

// Installation settings (leaderboard address, ad identifiers, physics step, ...): a flat
// object of "group.name" keys from assets/config/settings.json, each of which the file
// settings.json in the profile folder may override.
class Settings {
public:
    // Adds (or overrides) keys from a settings object; nested objects flatten to "a.b".
    void merge(const DataValue& v, const std::string& prefix = {});
    void set(std::string key, DataValue v) { values_.set(std::move(key), std::move(v)); }

    bool has(std::string_view key) const { return values_.find(key) != nullptr; }
    double number(std::string_view key, double fallback) const;
    std::string text(std::string_view key, std::string fallback = {}) const;
    bool flag(std::string_view key, bool fallback) const;
    const DataValue* raw(std::string_view key) const { return values_.find(key); }

private:
    DataValue values_ = DataValue::object();
};

}  // namespace host
