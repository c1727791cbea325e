/*
 * Checks settings against a fixed table of rules, both when they are merged in and when they are
 * read. Merging flattens nested objects to dotted keys and stores the values that problem()
 * accepts; raw() runs the same check on the way out, so a value placed by set() without a check
 * can still be refused. The typed getters read through raw() and answer a missing, refused or
 * wrongly typed value with the caller's fallback. A later merge overwrites earlier values key by
 * key, so the order of the merge calls decides which source wins.
 */
#include "host/core/Settings.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace host {

namespace {

using Kind = SettingRule::Kind;

// Every key the game reads, with the values it can run with. The bounds are wide (a tenth
// or ten times what the game ships with, or more), but each keeps the game finite: sizes
// that fit in memory, times that end, loops that stop.
const std::vector<SettingRule> kRules = {
    {"physics.step", Kind::Number, 0.001, 0.25},
    {"physics.gravity", Kind::Vector, -1000, 1000},
    {"physics.maxStepsPerFrame", Kind::WholeNumber, 1, 100},
    {"draw.sortingLayers", Kind::TextList, 0, 64},
    {"draw.headlessWidth", Kind::WholeNumber, 16, 8192},
    {"draw.headlessHeight", Kind::WholeNumber, 16, 8192},
    {"draw.driver", Kind::Text},
    {"draw.vsync", Kind::Flag},
    {"draw.debugLinesInCaptures", Kind::Flag},
    {"draw.sceneFadeSeconds", Kind::Number, 0, 5},
    {"input.mouseAsTouch", Kind::Flag},
    {"ui.safeArea.left", Kind::Number, 0, 4096},
    {"ui.safeArea.top", Kind::Number, 0, 4096},
    {"ui.safeArea.right", Kind::Number, 0, 4096},
    {"ui.safeArea.bottom", Kind::Number, 0, 4096},
    {"ui.pressSound", Kind::Text},
    {"ui.pressVolume", Kind::Number, 0, 1},
    {"log.maxFileBytes", Kind::WholeNumber, 1, 1e12},
    {"http.connectTimeout", Kind::Number, 0.001, 3600},
    {"http.timeout", Kind::Number, 0.001, 86400},
    {"http.maxBody", Kind::WholeNumber, 1, 1e9},
    {"leaderboard.webURL", Kind::Text},
    {"leaderboard.privateCode", Kind::Text},
    {"leaderboard.publicCode", Kind::Text},
    {"ads.gameId", Kind::Text},
    {"ads.testMode", Kind::Flag},
    {"ads.standIn.loadSeconds", Kind::Number, 0, 3600},
    {"ads.standIn.showSeconds", Kind::Number, 0, 3600},
    {"ads.standIn.fail", Kind::Flag},
    {"maps.solidLayer", Kind::Text},
    // A cell much smaller than a tile makes a grid of billions of cells (the coarsening
    // that keeps it under maxCells would double a float 0 forever); a cap of cells much
    // above the shipped million does not fit a phone's memory.
    {"routes.cellSize", Kind::Number, 0.01, 100},
    {"routes.clearance", Kind::Number, 0, 100},
    {"routes.margin", Kind::Number, 0, 1000},
    {"routes.maxCells", Kind::WholeNumber, 1, 1e7},
    {"routes.maxExpansions", Kind::WholeNumber, 1, 1e8},
    {"routes.expansionsPerFrame", Kind::WholeNumber, 1, 1e8},
    {"routes.maxSearchesPerFrame", Kind::WholeNumber, 1, 100000},
};

std::string shown(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
}

// Both bounds count as inside, so ui.pressVolume may be exactly 0 or 1; NaN and the infinities are
// refused.
bool inRange(const SettingRule& r, double d) { return std::isfinite(d) && d >= r.min && d <= r.max; }

std::string range(const SettingRule& r) { return "from " + shown(r.min) + " to " + shown(r.max); }

}  // namespace

// The result points into kRules, which is const, so it stays valid while the program runs.
const SettingRule* Settings::rule(std::string_view key) {
    auto it = std::find_if(kRules.begin(), kRules.end(), [&](const SettingRule& r) { return r.key == key; });
    return it == kRules.end() ? nullptr : &*it;
}

// Each case returns empty as soon as the value fits; otherwise it sets `expected` and leaves the
// switch for the shared message. For physics.maxStepsPerFrame, 2.5 lies within 1 to 100, but its
// floor is 2, so the text begins "expected a whole number from 1 to 100, got".
std::string Settings::problem(std::string_view key, const DataValue& v) {
    const SettingRule* r = rule(key);
    if (!r) return {};
    std::string expected;
    switch (r->kind) {
    case Kind::Number:
        if (v.isNumber() && inRange(*r, v.asNumber())) return {};
        expected = "a number " + range(*r);
        break;
    case Kind::WholeNumber:
        if (v.isNumber() && inRange(*r, v.asNumber()) && std::floor(v.asNumber()) == v.asNumber()) return {};
        expected = "a whole number " + range(*r);
        break;
    case Kind::Flag:
        if (v.isBool()) return {};
        expected = "true or false";
        break;
    case Kind::Text:
        if (v.isString()) return {};
        expected = "a text";
        break;
    case Kind::TextList:
        // The rule's min plays no part here: the list must have at least one entry whatever the
        // table says.
        if (v.isArray() && !v.items().empty() && static_cast<double>(v.items().size()) <= r->max &&
            std::all_of(v.items().begin(), v.items().end(), [](const DataValue& i) { return i.isString(); }))
            return {};
        expected = "a list of 1 to " + shown(r->max) + " names";
        break;
    case Kind::Vector: {
        // One pair of bounds serves both axes and also the short form with a single number.
        auto part = [&](const DataValue& p) { return p.isNumber() && inRange(*r, p.asNumber()); };
        if (part(v) || (v.isArray() && v.items().size() == 2 && part(v.items()[0]) && part(v.items()[1]))) return {};
        expected = "a number or [x, y], each " + range(*r);
        break;
    }
    }
    return "expected " + expected + ", got " + v.describe();
}

std::vector<std::string> Settings::merge(const DataValue& v, std::string_view origin) {
    std::vector<std::string> problems;
    mergeInto(v, {}, origin, problems);
    return problems;
}

void Settings::mergeInto(const DataValue& v, const std::string& prefix, std::string_view origin,
                         std::vector<std::string>& problems) {
    // Anything but an object adds no keys and reports no problem.
    if (!v.isObject()) return;
    for (const auto& [key, value] : v.members()) {
        // Skipping happens before the value is looked at, so a whole object under a comment key is
        // left out too.
        if (isCommentKey(key)) continue;
        std::string full = prefix;
        if (!full.empty()) full += '.';
        full += key;
        // An object under a key the game reads as one value would flatten to keys nobody reads.
        if (value.isObject() && !rule(full)) {
            // {"physics": {"step": 0.02}} arrives here with full = "physics", which has no rule,
            // and the inner call then stores "physics.step".
            mergeInto(value, full, origin, problems);
            continue;
        }
        // The check comes before the store, so a refused value leaves the earlier one untouched
        // and the other keys are still merged.
        if (std::string why = problem(full, value); !why.empty()) {
            std::string message(origin.empty() ? std::string_view("settings") : origin);
            message += ": ";
            message += full;
            message += ": ";
            message += why;
            // Asks raw() rather than values_ so that the message promises to keep only a value the
            // getters would really return.
            if (const DataValue* before = raw(full)) {
                message += "; keeping ";
                message += before->describe();
            } else {
                message += "; using the default";
            }
            problems.push_back(std::move(message));
            continue;
        }
        // Keys without a rule get here too, because problem() is empty for them.
        values_.set(full, value);
    }
}

// The pointer leads into values_, so do not hold it across a later merge() or set().
const DataValue* Settings::raw(std::string_view key) const {
    const DataValue* v = values_.find(key);
    return v && problem(key, *v).empty() ? v : nullptr;
}

// The type and finiteness are tested again because a key without a rule passes raw() with any
// value. A ruled Vector key holding [x, y] also ends in the fallback here.
double Settings::number(std::string_view key, double fallback) const {
    const DataValue* v = raw(key);
    return v && v->isNumber() && std::isfinite(v->asNumber()) ? v->asNumber() : fallback;
}

std::string Settings::text(std::string_view key, std::string fallback) const {
    const DataValue* v = raw(key);
    return v && v->isString() ? v->asString() : fallback;
}

// Nothing is converted: a number or a text under the key gives the fallback.
bool Settings::flag(std::string_view key, bool fallback) const {
    const DataValue* v = raw(key);
    return v && v->isBool() ? v->asBool() : fallback;
}

}  // namespace host
