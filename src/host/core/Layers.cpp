/*
 * Layer pairs are kept as bits, one 32-bit word per layer in each of two tables: masks_ starts
 * with every pair colliding, touchOnly_ with none set. The setters write both halves of a pair, so
 * the tables stay symmetric and queries may give the layers in either order. load reads the names
 * before the pairs, because pairs may refer to layers by name.
 */
#include "host/core/Layers.h"

#include <string>

#include "host/core/DataValue.h"

namespace host {

Layers::Layers() {
    masks_.fill(0xFFFFFFFFu);
    names_[0] = "Default";
}

int Layers::indexOf(std::string_view name) const {
    // Unnamed layers hold an empty text, so without this check an empty name would match the first
    // of them.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (names_[static_cast<std::size_t>(i)] == name) return i;
    return -1;
}

const std::string& Layers::nameOf(int layer) const {
    // Static, so that the returned reference stays valid after the call.
    static const std::string none;
    if (layer < 0 || layer >= kCount) return none;
    return names_[static_cast<std::size_t>(layer)];
}

void Layers::setName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) names_[static_cast<std::size_t>(layer)] = std::move(name);
}

bool Layers::collides(int a, int b) const {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    return (masks_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void Layers::setCollides(int a, int b, bool on) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    if (on) {
        masks_[ua] |= 1u << b;
        masks_[ub] |= 1u << a;
    } else {
        // With a = 2 and b = 5 on fresh masks, layer 2 loses bit 5 (0xFFFFFFDF) and layer 5 loses
        // bit 2 (0xFFFFFFFB).
        masks_[ua] &= ~(1u << b);
        masks_[ub] &= ~(1u << a);
    }
}

std::uint32_t Layers::collisionMask(int layer) const {
    if (layer < 0 || layer >= kCount) return 0;
    return masks_[static_cast<std::size_t>(layer)];
}

bool Layers::touchesOnly(int a, int b) const {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    // Answers from touchOnly_ alone: a pair that is also ignored gives true here but false from
    // collides().
    return (touchOnly_[static_cast<std::size_t>(a)] >> b) & 1u;
}

void Layers::setTouchesOnly(int a, int b, bool on) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
    if (on) {
        touchOnly_[ua] |= 1u << b;
        touchOnly_[ub] |= 1u << a;
    } else {
        touchOnly_[ua] &= ~(1u << b);
        touchOnly_[ub] &= ~(1u << a);
    }
}

// Adds to the current settings without resetting them. It stops at the first error, and whatever
// was applied before that stays.
std::string Layers::load(const DataValue& v) {
    if (!v.isObject()) return "expected an object with \"names\"";
    if (const DataValue* names = v.find("names")) {
        if (!names->isObject()) return "\"names\": expected an object of layer number to name";
        for (const auto& [key, name] : names->members()) {
            int idx = -1;
            try {
                std::size_t used = 0;
                idx = std::stoi(key, &used);
                // stoi stops at the first character it can't use: "12a" gives 12 with used = 2,
                // short of the key's 3, so it is refused.
                if (used != key.size()) idx = -1;
            } catch (...) {
                idx = -1;
            }
            if (idx < 0 || idx >= kCount) return "\"names\": \"" + key + "\" is not a layer number 0..31";
            if (!name.isString()) return "\"names\": layer " + key + ": expected a text";
            setName(idx, name.asString());
        }
    }
    // A list of [layer, layer] pairs under `key`, each handed to `apply`.
    auto pairs = [this, &v](const char* key, auto apply) -> std::string {
        const DataValue* list = v.find(key);
        if (!list) return {};
        std::string quoted = "\"";
        quoted += key;
        quoted += "\": ";
        if (!list->isArray()) return quoted + "expected a list of [layer, layer] pairs";
        for (const auto& pair : list->items()) {
            if (!pair.isArray() || pair.items().size() != 2) return quoted + "expected [layer, layer] pairs";
            int ab[2];
            for (int k = 0; k < 2; ++k) {
                const DataValue& e = pair.items()[static_cast<std::size_t>(k)];
                // An unknown name, a fraction or another kind of value becomes -1, so the range
                // check below refuses them all.
                ab[k] = e.isString() ? indexOf(e.asString()) : (e.isIntegral() ? static_cast<int>(e.asNumber()) : -1);
                if (ab[k] < 0 || ab[k] >= kCount) return quoted + "unknown layer " + e.describe();
            }
            apply(ab[0], ab[1]);
        }
        return {};
    };
    if (std::string e = pairs("ignore", [this](int a, int b) { setCollides(a, b, false); }); !e.empty()) return e;
    if (std::string e = pairs("touchOnly", [this](int a, int b) { setTouchesOnly(a, b, true); }); !e.empty()) return e;
    return {};
}

}  // namespace host
