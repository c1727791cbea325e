#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "host/core/DataValue.h"

namespace host {

// What one setting may hold. The settings files are outside input (a player edits the one
// in the data folder by hand), so every key the game reads has a rule here, and a value the
// game could not run with (a cell size that makes the route grid endless, a step of 0, a
// screen of a billion pixels) never gets in.
struct SettingRule {
    enum class Kind {
        Number,       // a finite number in [min, max]
        WholeNumber,  // a number without a fraction in [min, max]
        Flag,         // true or false
        Text,         // a string
        TextList,     // a non-empty array of at most `max` strings
        Vector,       // a number for y, or [x, y]; each part in [min, max]
    };
    std::string_view key;
    Kind kind = Kind::Number;
    double min = 0;
    double max = 0;
};

// Installation settings (leaderboard address, ad identifiers, physics step, ...): a flat
// object of "group.name" keys from assets/config/settings.json, each of which the file
// settings.json in the profile folder may override.
class Settings {
public:
    // Adds (or overrides) keys from a settings object; nested objects flatten to "a.b". A
    // value that breaks its key's rule is left out (the earlier value, or the default,
    // stays); each is returned as a message naming `origin` (the file) and the key.
    std::vector<std::string> merge(const DataValue& v, std::string_view origin = {});
    // For tests and tools; no rule is checked here, but the getters below still refuse a
    // value that breaks its rule.
    void set(std::string key, DataValue v) { values_.set(std::move(key), std::move(v)); }

    bool has(std::string_view key) const { return values_.find(key) != nullptr; }
    // The value when it is a number within the key's rule, else `fallback`.
    double number(std::string_view key, double fallback) const;
    std::string text(std::string_view key, std::string fallback = {}) const;
    bool flag(std::string_view key, bool fallback) const;
    // The value when it keeps the key's rule (null when absent or refused).
    const DataValue* raw(std::string_view key) const;

    // The rule of a key the game reads; null for any other key.
    static const SettingRule* rule(std::string_view key);
    // Why `v` breaks the key's rule ("expected ..., got ..."); empty when it keeps it or
    // the key has no rule.
    static std::string problem(std::string_view key, const DataValue& v);

private:
    void mergeInto(const DataValue& v, const std::string& prefix, std::string_view origin,
                   std::vector<std::string>& problems);

    DataValue values_ = DataValue::object();
};

}  // namespace host
