/*
 * Turns JSON into a PhysicsMaterial, from a named file or from values given in place. A field
 * value goes through FieldReader, which picks the defaults, an inline object or a name; names lead
 * to loadPhysicsMaterial, directly or through the service's cache, and files and inline objects
 * both end in parsePhysicsMaterial. Results are built in a local and copied to out at the end, so
 * a failed read leaves out as it was.
 */
#include "host/physics/PhysicsMaterial.h"

#include <cmath>

#include "host/core/App.h"
#include "host/core/Assets.h"
#include "host/data/Json.h"
#include "host/physics/Physics.h"

namespace host {

namespace {
std::string quoted(std::string_view key) {
    std::string q(1, '\'');
    q.append(key);
    q += "': ";
    return q;
}

std::string readNumber(const DataValue& v, std::string_view key, float& out) {
    if (!v.isNumber() || !std::isfinite(v.asNumber())) return quoted(key) + "expected a number, got " + v.describe();
    // Zero is allowed, and there is no upper bound: 1.5 is accepted.
    if (v.asNumber() < 0) return quoted(key) + "must not be negative, got " + v.describe();
    out = static_cast<float>(v.asNumber());
    return {};
}
}  // namespace

std::string physicsMaterialFile(std::string_view name) { return "physics/" + std::string(name) + ".json"; }

std::string parsePhysicsMaterial(const DataValue& v, PhysicsMaterial& out) {
    if (!v.isObject()) return "expected {\"friction\": f, \"bounciness\": b}, got " + v.describe();
    PhysicsMaterial m;
    // out is replaced whole below, so the name the caller put in it has to be carried over;
    // loadPhysicsMaterial relies on this.
    m.name = out.name;
    for (const auto& [key, value] : v.members()) {
        std::string err;
        if (key == "friction")
            err = readNumber(value, key, m.friction);
        else if (key == "bounciness")
            err = readNumber(value, key, m.bounciness);
        else if (!isCommentKey(key))
            err = "unknown key '" + key + "' (a material has \"friction\" and \"bounciness\")";
        if (!err.empty()) return err;
    }
    out = m;
    return {};
}

std::string loadPhysicsMaterial(const Assets& assets, std::string_view name, PhysicsMaterial& out) {
    std::string file = physicsMaterialFile(name);
    // Checked before the read, so a name that fails the path check never reaches the assets.
    if (name.empty() || !Assets::safeRelative(file)) {
        std::string err = quoted(name);
        // Cuts the colon and space that quoted() puts at the end, leaving just the name in quotes.
        err.resize(err.size() - 2);
        return err + " is not a material name";
    }
    std::string err;
    auto text = assets.read(file, err);
    if (!text) return file + ": " + err;
    DataValue v;
    if (!parseJson(*text, v, err)) return file + ": " + err;
    PhysicsMaterial m;
    m.name = std::string(name);
    if (std::string e = parsePhysicsMaterial(v, m); !e.empty()) return file + ": " + e;
    out = m;
    return {};
}

std::string FieldReader<PhysicsMaterial>::read(const DataValue& v, PhysicsMaterial& out, BindContext& ctx) {
    // Null and the empty string ask for the defaults, and also reset a material that out already
    // held.
    if (v.isNull() || (v.isString() && v.asString().empty())) {
        out = PhysicsMaterial{};
        return {};
    }
    if (v.isObject()) {
        PhysicsMaterial m;
        std::string err = parsePhysicsMaterial(v, m);
        if (err.empty()) out = m;
        return err;
    }
    if (!v.isString()) return std::string("expected ") + kind + ", got " + v.describe();
    // Templates made at run time name their materials again and again: the service keeps
    // what it has read. Without it (the data check) the file is read every time.
    if (auto* physics = ctx.app().service<Physics>()) return physics->material(v.asString(), out);
    return loadPhysicsMaterial(ctx.app().assets(), v.asString(), out);
}

}  // namespace host
