#pragma once
#include <string>
#include <string_view>

#include "host/core/Fields.h"

namespace host {

class Assets;

// How a shape's surface behaves: friction and bounciness. Shapes name one of the files
// assets/physics/<name>.json ({"friction": 0.4, "bounciness": 0}) or give the two values
// in place; a shape that names none gets the defaults below.
struct PhysicsMaterial {
    std::string name;  // the asset it came from, empty for the defaults or values in place
    float friction = 0.4f;
    float bounciness = 0.0f;

    bool operator==(const PhysicsMaterial&) const = default;
};

// Reads {"friction": f, "bounciness": b}; both are optional, unknown keys are errors.
// Returns an error text, empty on success.
std::string parsePhysicsMaterial(const DataValue& v, PhysicsMaterial& out);
// Reads assets/physics/<name>.json.
std::string loadPhysicsMaterial(const Assets& assets, std::string_view name, PhysicsMaterial& out);
std::string physicsMaterialFile(std::string_view name);

template <>
struct FieldReader<PhysicsMaterial> {
    static constexpr const char* kind =
        "a physics material name (assets/physics/<name>.json) or {\"friction\": f, \"bounciness\": b}";
    static std::string read(const DataValue& v, PhysicsMaterial& out, BindContext& ctx);
};

}  // namespace host
