#include "host/data/SceneSpec.h"

namespace host {

namespace {

bool readVec(const DataValue& v, Vec3& out, float defaultZ) {
    if (!v.isArray() || v.items().size() < 2 || v.items().size() > 3) return false;
    for (const auto& e : v.items())
        if (!e.isNumber()) return false;
    out.x = static_cast<float>(v.items()[0].asNumber());
    out.y = static_cast<float>(v.items()[1].asNumber());
    out.z = v.items().size() == 3 ? static_cast<float>(v.items()[2].asNumber()) : defaultZ;
    return true;
}

struct Parser {
    const std::string& file;
    std::vector<std::string>& errors;

    void fail(const std::string& where, const std::string& msg) { errors.push_back(file + ": " + where + ": " + msg); }

    bool object(const DataValue& v, ObjectSpec& out, const std::string& where) {
        out.where = where;
        if (!v.isObject()) {
            fail(where, "expected an object, got " + v.describe());
            return false;
        }
        bool ok = true;
        for (const auto& [key, value] : v.members()) {
            if (key == "name" || key == "tag") {
                if (!value.isString()) {
                    fail(where, "'" + key + "': expected a text, got " + value.describe());
                    ok = false;
                } else if (key == "name") {
                    out.name = value.asString();
                } else {
                    out.tag = value.asString();
                }
            } else if (key == "layer") {
                if (!value.isString() && !value.isIntegral()) {
                    fail(where, "'layer': expected a layer name or number, got " + value.describe());
                    ok = false;
                } else {
                    out.layer = value;
                }
            } else if (key == "active" || key == "keep") {
                if (!value.isBool()) {
                    fail(where, "'" + key + "': expected true or false, got " + value.describe());
                    ok = false;
                } else if (key == "active") {
                    out.active = value.asBool();
                } else {
                    out.keep = value.asBool();
                }
            } else if (key == "position" || key == "scale") {
                Vec3 vec;
                if (!readVec(value, vec, key == "scale" ? 1.0f : 0.0f)) {
                    fail(where, "'" + key + "': expected [x, y] or [x, y, z], got " + value.describe());
                    ok = false;
                } else if (key == "position") {
                    out.position = vec;
                } else {
                    out.scale = vec;
                }
            } else if (key == "rotation") {
                if (!value.isNumber()) {
                    fail(where, "'rotation': expected degrees, got " + value.describe());
                    ok = false;
                } else {
                    out.rotation = static_cast<float>(value.asNumber());
                }
            } else if (key == "template") {
                if (!value.isString() || value.asString().empty()) {
                    fail(where, "'template': expected a template name, got " + value.describe());
                    ok = false;
                } else {
                    out.templateName = value.asString();
                }
            } else if (key == "set") {
                ok = overrides(value, out, where) && ok;
            } else if (key == "components") {
                ok = components(value, out, where) && ok;
            } else if (key == "children") {
                if (!value.isArray()) {
                    fail(where, "'children': expected a list, got " + value.describe());
                    ok = false;
                    continue;
                }
                ok = objects(value.items(), out.children, where + ".children") && ok;
            } else if (!isCommentKey(key)) {
                fail(where, "unknown key '" + key + "'");
                ok = false;
            }
        }
        if (!out.templateName.empty() && !out.components.empty()) {
            fail(where, "a template instance takes 'set', not 'components'");
            ok = false;
        }
        if (out.templateName.empty() && !out.overrides.empty()) {
            fail(where, "'set' is only for template instances");
            ok = false;
        }
        return ok;
    }

    // The entries of "objects" or "children"; `where` names the list, and an entry keeps its
    // place in messages even when notes stand before it.
    bool objects(const std::vector<DataValue>& list, std::vector<ObjectSpec>& out, const std::string& where) {
        bool ok = true;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (isOnlyComments(list[i])) continue;
            ObjectSpec o;
            ok = object(list[i], o, where + "[" + std::to_string(i) + "]") && ok;
            out.push_back(std::move(o));
        }
        return ok;
    }

    static std::vector<DataValue::Member> withoutComments(const std::vector<DataValue::Member>& members) {
        std::vector<DataValue::Member> kept;
        for (const auto& m : members)
            if (!isCommentKey(m.first)) kept.push_back(m);
        return kept;
    }

    bool components(const DataValue& v, ObjectSpec& out, const std::string& where) {
        if (!v.isArray()) {
            fail(where, "'components': expected a list, got " + v.describe());
            return false;
        }
        bool ok = true;
        for (std::size_t i = 0; i < v.items().size(); ++i) {
            const DataValue& c = v.items()[i];
            if (isOnlyComments(c)) continue;
            std::string at = where + ".components[" + std::to_string(i) + "]";
            const DataValue* type = c.find("type");
            if (!c.isObject() || !type || !type->isString() || type->asString().empty()) {
                fail(at, "expected an object with a \"type\"");
                ok = false;
                continue;
            }
            ComponentSpec desc;
            desc.type = type->asString();
            for (const auto& m : withoutComments(c.members()))
                if (m.first != "type") desc.values.push_back(m);
            out.components.push_back(std::move(desc));
        }
        return ok;
    }

    bool overrides(const DataValue& v, ObjectSpec& out, const std::string& where) {
        if (!v.isObject()) {
            fail(where, "'set': expected an object of \"Class\" or \"Child/Path:Class\" to values");
            return false;
        }
        bool ok = true;
        for (const auto& [key, values] : v.members()) {
            if (isCommentKey(key)) continue;
            if (!values.isObject()) {
                fail(where, "'set': '" + key + "': expected an object of field values");
                ok = false;
                continue;
            }
            OverrideSpec o;
            auto colon = key.rfind(':');
            if (colon == std::string::npos) {
                o.type = key;
            } else {
                o.childPath = key.substr(0, colon);
                o.type = key.substr(colon + 1);
            }
            o.values = withoutComments(values.members());
            out.overrides.push_back(std::move(o));
        }
        return ok;
    }
};

}  // namespace

bool parseObjectSpec(const DataValue& v, ObjectSpec& out, const std::string& file, std::vector<std::string>& errors) {
    Parser p{file, errors};
    return p.object(v, out, "root");
}

bool parseScene(const DataValue& v, SceneSpec& out, std::vector<std::string>& errors) {
    Parser p{out.file, errors};
    if (!v.isObject()) {
        p.fail("top", "expected an object with \"objects\"");
        return false;
    }
    bool ok = true;
    for (const auto& [key, value] : v.members()) {
        if (key == "objects") {
            if (!value.isArray()) {
                p.fail("top", "'objects': expected a list");
                ok = false;
                continue;
            }
            ok = p.objects(value.items(), out.objects, "objects") && ok;
        } else if (key == "map") {
            if (!value.isString()) {
                p.fail("top", "'map': expected a map file name");
                ok = false;
            } else {
                out.map = value.asString();
            }
        } else if (!isCommentKey(key)) {
            p.fail("top", "unknown key '" + key + "'");
            ok = false;
        }
    }
    return ok;
}

bool parseTemplate(const DataValue& v, TemplateSpec& out, std::vector<std::string>& errors) {
    Parser p{out.file, errors};
    return p.object(v, out.root, "root");
}

}  // namespace host
