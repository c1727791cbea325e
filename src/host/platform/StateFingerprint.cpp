#include "host/platform/StateFingerprint.h"

#include <bit>
#include <cstdio>

#include "host/core/App.h"
#include "host/core/ClassInfo.h"
#include "host/physics/Body.h"

namespace host {

void StateFingerprint::add(std::string_view text) {
    // FNV-1a, with the length first so that "ab" "c" and "a" "bc" differ.
    add(static_cast<std::uint64_t>(text.size()));
    for (unsigned char c : text) {
        hash_ ^= c;
        hash_ *= 0x100000001b3ull;
    }
}

void StateFingerprint::add(float v) { add(static_cast<std::uint64_t>(std::bit_cast<std::uint32_t>(v))); }

void StateFingerprint::add(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
        hash_ ^= (v >> (8 * i)) & 0xffu;
        hash_ *= 0x100000001b3ull;
    }
}

std::string StateFingerprint::hex() const {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash_));
    return text;
}

namespace {

// Made only of components that show things (a picture, the aim marker that follows the
// pointer): nothing of the simulation reads it, and a record does not carry the pointer.
// An object without components is a frame for its children and is kept.
bool presentationOnly(const Object& o) {
    const auto& components = o.components();
    if (components.empty()) return false;
    for (const auto& c : components)
        if (!c->classInfo() || !c->classInfo()->presentationOnly) return false;
    return true;
}

}  // namespace

std::string simulationFingerprint(App& app, const RunValues& holder) {
    StateFingerprint f;
    app.forEachObject([&f](Object& o) {
        if (!o.alive() || o.root().keptOnSceneLoad() || presentationOnly(o)) return;
        const Transform& t = o.transform();
        f.add(o.path());
        f.add(static_cast<std::uint64_t>((o.activeSelf() ? 1 : 0) | (o.activeInHierarchy() ? 2 : 0)));
        Vec3 p = t.position(), s = t.localScale();
        for (float v : {p.x, p.y, p.z, t.rotation(), s.x, s.y, s.z}) f.add(v);
        for (Body* b : o.getAll<Body>()) {
            Vec2 v = b->velocity();
            f.add(v.x);
            f.add(v.y);
            f.add(b->angularVelocity());
        }
    });
    for (const auto& [key, value] : holder) {
        f.add(key);
        f.add(value);
    }
    return f.hex();
}

}  // namespace host
