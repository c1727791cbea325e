/*
 * Turns parsed data trees into object, scene and template specs and checks their shape on the way.
 * The three functions at the end each set up a short-lived Parser over a file name and the
 * caller's error list, then hand it the root value or the object list. An object passes each of
 * its keys to a matching reader, and its children come back through the same object reader. A
 * reader that refuses a value appends a message and returns false instead of stopping the parse,
 * so a false result can come with several messages and a partly filled output.
 */
#include "host/data/SceneSpec.h"

namespace host {

namespace {

// `out` stays untouched on failure, since the size and each element are checked before the first
// write. [3, 4] with a defaultZ of 1 gives (3, 4, 1).
bool readVec(const DataValue& v, Vec3& out, float defaultZ) {
    if (!v.isArray() || v.items().size() < 2 || v.items().size() > 3) return false;
    for (const auto& e : v.items())
        if (!e.isNumber()) return false;
    out.x = static_cast<float>(v.items()[0].asNumber());
    out.y = static_cast<float>(v.items()[1].asNumber());
    out.z = v.items().size() == 3 ? static_cast<float>(v.items()[2].asNumber()) : defaultZ;
    return true;
}

// Holds references only, so the file name and the error list must outlive it. Each entry point
// makes one on its stack for a single call.
struct Parser {
    const std::string& file;
    std::vector<std::string>& errors;

    // False, so that a reader can refuse with `return fail(...)`.
    bool fail(const std::string& where, const std::string& msg) {
        errors.push_back(file + ": " + where + ": " + msg);
        return false;
    }

    bool expected(const std::string& where, const std::string& key, const std::string& what, const DataValue& got) {
        return fail(where, "'" + key + "': expected " + what + ", got " + got.describe());
    }

    bool object(const DataValue& v, ObjectSpec& out, const std::string& where) {
        // Stored before the type check, so that even a refused entry knows its place.
        out.where = where;
        if (!v.isObject()) return fail(where, "expected an object, got " + v.describe());
        bool ok = true;
        // Every member is read, so that one pass tells every problem of the object.
        for (const auto& [key, value] : v.members()) ok = member(key, value, out, where) && ok;
        // The shape can be judged only after the loop, because "template", "set" and "components"
        // may come in any order. The call stands left of `&&` so that it still runs when a member
        // has already failed.
        return instanceShape(out, where) && ok;
    }

    // The full list of keys an object accepts. A key that matches none of them and is no note is
    // an error, so a misspelt key is reported rather than dropped. A new key needs its line here.
    bool member(const std::string& key, const DataValue& value, ObjectSpec& out, const std::string& where) {
        if (key == "name") return text(where, key, value, out.name);
        if (key == "tag") return text(where, key, value, out.tag);
        if (key == "layer") return layer(where, value, out.layer);
        if (key == "active") return flag(where, key, value, out.active);
        if (key == "keep") return flag(where, key, value, out.keep);
        // The number passed along is the z for a two-value list: 0 for a position, but 1 for a
        // scale, so that [2, 2] becomes (2, 2, 1) and does not flatten z.
        if (key == "position") return coordinates(where, key, value, 0, out.position);
        if (key == "scale") return coordinates(where, key, value, 1, out.scale);
        if (key == "rotation") return degrees(where, value, out.rotation);
        if (key == "template") return templateName(where, value, out.templateName);
        if (key == "set") return overrides(value, out, where);
        if (key == "components") return components(value, out, where);
        if (key == "children") return children(value, out, where);
        if (isCommentKey(key)) return true;  // notes for whoever edits the file
        return fail(where, "unknown key '" + key + "'");
    }

    bool text(const std::string& where, const std::string& key, const DataValue& v, std::optional<std::string>& out) {
        if (!v.isString()) return expected(where, key, "a text", v);
        out = v.asString();
        return true;
    }

    // Keeps the value as given, name or number. Whether such a layer exists is not checked here.
    bool layer(const std::string& where, const DataValue& v, DataValue& out) {
        if (!v.isString() && !v.isIntegral()) return expected(where, "layer", "a layer name or number", v);
        out = v;
        return true;
    }

    // A template because `active` is an optional, which can stay unset, while `keep` is a plain
    // bool; both take the same assignment.
    template <class Flag>
    bool flag(const std::string& where, const std::string& key, const DataValue& v, Flag& out) {
        if (!v.isBool()) return expected(where, key, "true or false", v);
        out = v.asBool();
        return true;
    }

    bool coordinates(const std::string& where, const std::string& key, const DataValue& v, float defaultZ,
                     std::optional<Vec3>& out) {
        Vec3 vec;
        if (!readVec(v, vec, defaultZ)) return expected(where, key, "[x, y] or [x, y, z]", v);
        out = vec;
        return true;
    }

    bool degrees(const std::string& where, const DataValue& v, std::optional<float>& out) {
        if (!v.isNumber()) return expected(where, "rotation", "degrees", v);
        out = static_cast<float>(v.asNumber());
        return true;
    }

    bool templateName(const std::string& where, const DataValue& v, std::string& out) {
        // An empty name is refused because an empty templateName stands for "not an instance" in
        // instanceShape.
        if (!v.isString() || v.asString().empty()) return expected(where, "template", "a template name", v);
        out = v.asString();
        return true;
    }

    // Leads back into object() for each entry, so deeper levels extend the place in messages step
    // by step.
    bool children(const DataValue& v, ObjectSpec& out, const std::string& where) {
        if (!v.isArray()) return expected(where, "children", "a list", v);
        return objects(v.items(), out.children, where + ".children");
    }

    // The entries of "objects" or "children"; `where` names the list, and an entry keeps its
    // place in messages even when notes stand before it.
    bool objects(const std::vector<DataValue>& list, std::vector<ObjectSpec>& out, const std::string& where) {
        bool ok = true;
        for (std::size_t i = 0; i < list.size(); ++i) {
            // A skipped note still counts in `i`: with a note first, the next object is reported
            // as [1] but stored at index 0 of `out`.
            if (isOnlyComments(list[i])) continue;
            ObjectSpec o;
            ok = object(list[i], o, where + "[" + std::to_string(i) + "]") && ok;
            // Stored even when object() returned false, so after a failure the list can hold
            // incomplete specs.
            out.push_back(std::move(o));
        }
        return ok;
    }

    // Component and override members stand for fields, so notes are taken out before they could
    // pass for one. The order of the rest is kept.
    static std::vector<DataValue::Member> withoutComments(const std::vector<DataValue::Member>& members) {
        std::vector<DataValue::Member> kept;
        for (const auto& m : members)
            if (!isCommentKey(m.first)) kept.push_back(m);
        return kept;
    }

    // A template instance changes the template's components; any other object brings its own.
    bool instanceShape(const ObjectSpec& o, const std::string& where) {
        // Judges what was stored, not which keys were written: an empty "components" list beside a
        // "template" passes. A refused "template" value leaves the name empty, so a "set" beside
        // it brings a second message.
        if (!o.templateName.empty() && !o.components.empty())
            return fail(where, "a template instance takes 'set', not 'components'");
        if (o.templateName.empty() && !o.overrides.empty()) return fail(where, "'set' is only for template instances");
        return true;
    }

    bool components(const DataValue& v, ObjectSpec& out, const std::string& where) {
        if (!v.isArray()) return expected(where, "components", "a list", v);
        bool ok = true;
        for (std::size_t i = 0; i < v.items().size(); ++i) {
            const DataValue& c = v.items()[i];
            if (isOnlyComments(c)) continue;
            std::string at = where + ".components[" + std::to_string(i) + "]";
            const DataValue* type = c.find("type");
            // A bad entry is reported and left out of the result, unlike in objects(), and the
            // entries after it are still read.
            if (!c.isObject() || !type || !type->isString() || type->asString().empty()) {
                fail(at, "expected an object with a \"type\"");
                ok = false;
                continue;
            }
            ComponentSpec desc;
            desc.type = type->asString();
            // "type" names the class and is no field, so {"type": "Box", "w": 2} gives the type
            // Box and the single value w.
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
            // Splits at the last colon, so earlier colons stay in the path. "Arm/Hand:Sprite"
            // gives the path "Arm/Hand" and the type "Sprite"; "Sprite" alone leaves the path
            // empty, which means the instance's root.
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

// Fills only `objects` and `map`. Set out.file before the call, since messages quote it. A scene
// without "objects" is accepted, and new objects are appended to those already in `out`.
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

// A template is one object, so the whole value goes to the object reader and places in messages
// start at "root", as in "root.children[0]". Here too out.file must be set beforehand.
bool parseTemplate(const DataValue& v, TemplateSpec& out, std::vector<std::string>& errors) {
    Parser p{out.file, errors};
    return p.object(v, out.root, "root");
}

}  // namespace host
