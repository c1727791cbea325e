#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/core/Vec.h"
#include "host/core/DataValue.h"

namespace host {

// Parsed form of the object entries of scene and template files, checked for shape but
// not yet for class or field names (that happens when they are built).
struct ComponentSpec {
    std::string type;
    std::vector<DataValue::Member> values;
};

// Values set on a component of a template instance: "set": {"Class": {...}} for the
// instance's root, {"Child/Path:Class": {...}} for an object below it.
struct OverrideSpec {
    std::string childPath;
    std::string type;
    std::vector<DataValue::Member> values;
};

struct ObjectSpec {
    std::string where;  // "objects[2]" or "objects[2].children[0]", for messages
    std::optional<std::string> name;
    std::optional<std::string> tag;
    DataValue layer;  // null: not given
    std::optional<bool> active;
    std::optional<Vec3> position;
    std::optional<float> rotation;
    std::optional<Vec3> scale;
    bool keep = false;
    std::string templateName;  // non-empty: an instance of that template
    std::vector<OverrideSpec> overrides;
    std::vector<ComponentSpec> components;
    std::vector<ObjectSpec> children;
};

struct SceneSpec {
    std::string name;
    std::string file;
    std::string map;  // a Tiled map the scene draws its level from, "" for none
    std::vector<ObjectSpec> objects;
};

struct TemplateSpec {
    std::string name;
    std::string file;
    ObjectSpec root;
};

// Shape checks; errors are appended as "<file>: <where>: <message>".
bool parseScene(const DataValue& v, SceneSpec& out, std::vector<std::string>& errors);
bool parseTemplate(const DataValue& v, TemplateSpec& out, std::vector<std::string>& errors);
bool parseObjectSpec(const DataValue& v, ObjectSpec& out, const std::string& file, std::vector<std::string>& errors);

}  // namespace host
