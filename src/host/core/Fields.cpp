/*
 * Converts parsed data values into typed fields. A reader checks the kind and shape first, writes
 * its result last, and returns an error text, so a failed read leaves the field with its earlier
 * value. Readers for references and templates also ask the BindContext whether the named thing can
 * be found. Handler targets go through one shared routine, which takes the test for a valid
 * handler name from its caller.
 */
#include "host/core/Fields.h"

#include <cmath>
#include <limits>

#include "host/core/App.h"
#include "host/core/Object.h"

namespace host {

namespace {
std::string expected(const char* what, const DataValue& v) { return std::string("expected ") + what + ", got " + v.describe(); }

// The size is checked before anything is written, so maxCount must not exceed the room in `out`. A
// non-number part way leaves `out` partly filled, which is why callers pass a local array and copy
// from it on success.
bool readNumbers(const DataValue& v, float* out, std::size_t minCount, std::size_t maxCount, std::size_t& count) {
    if (!v.isArray() || v.items().size() < minCount || v.items().size() > maxCount) return false;
    for (std::size_t i = 0; i < v.items().size(); ++i) {
        if (!v.items()[i].isNumber()) return false;
        out[i] = static_cast<float>(v.items()[i].asNumber());
    }
    count = v.items().size();
    return true;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string FieldReader<bool>::read(const DataValue& v, bool& out, BindContext&) {
    if (!v.isBool()) return expected("true or false", v);
    out = v.asBool();
    return {};
}

std::string FieldReader<int>::read(const DataValue& v, int& out, BindContext&) {
    // Tests the value, not how it was written: 3.0 passes and 2.5 does not. NaN fails here too, as
    // it never equals itself.
    if (!v.isNumber() || std::floor(v.asNumber()) != v.asNumber()) return expected("a whole number", v);
    double d = v.asNumber();
    // Must come before the cast, since converting a double outside int's range is undefined.
    // Infinity passes the floor test and is stopped here.
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return "out of range: " + v.describe();
    out = static_cast<int>(d);
    return {};
}

std::string FieldReader<float>::read(const DataValue& v, float& out, BindContext&) {
    if (!v.isNumber()) return expected("a number", v);
    out = static_cast<float>(v.asNumber());
    return {};
}

std::string FieldReader<double>::read(const DataValue& v, double& out, BindContext&) {
    if (!v.isNumber()) return expected("a number", v);
    out = v.asNumber();
    return {};
}

std::string FieldReader<std::string>::read(const DataValue& v, std::string& out, BindContext&) {
    if (!v.isString()) return expected("a text", v);
    out = v.asString();
    return {};
}

std::string FieldReader<Vec2>::read(const DataValue& v, Vec2& out, BindContext&) {
    float n[2];
    std::size_t count = 0;
    if (!readNumbers(v, n, 2, 2, count)) return expected("[x, y]", v);
    out = {n[0], n[1]};
    return {};
}

std::string FieldReader<Vec3>::read(const DataValue& v, Vec3& out, BindContext&) {
    // With two numbers z stays 0.
    float n[3] = {0, 0, 0};
    std::size_t count = 0;
    if (!readNumbers(v, n, 2, 3, count)) return expected("[x, y] or [x, y, z]", v);
    out = {n[0], n[1], n[2]};
    return {};
}

std::string FieldReader<Color>::read(const DataValue& v, Color& out, BindContext&) {
    if (v.isString()) {
        const std::string& s = v.asString();
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float ch[4] = {1, 1, 1, 1};
            // i steps over digit pairs, which start at i + 1 because of the '#'. In "#ff8000", i =
            // 2 reads "80", giving 128 / 255, about 0.5, in ch[1]. Seven characters end the loop
            // after three pairs, so alpha keeps its 1.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hexDigit(s[i + 1]), lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) return expected("a colour \"#rrggbb\" or \"#rrggbbaa\"", v);
                ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            out = {ch[0], ch[1], ch[2], ch[3]};
            return {};
        }
        return expected("a colour \"#rrggbb\" or \"#rrggbbaa\"", v);
    }
    // Alpha starts at 1, so with three numbers the range check below still sees four valid
    // channels.
    float n[4] = {1, 1, 1, 1};
    std::size_t count = 0;
    if (!readNumbers(v, n, 3, 4, count)) return expected("a colour [r, g, b] or [r, g, b, a] with channels 0..1", v);
    for (float c : n)
        if (c < 0 || c > 1) return "colour channels must be 0..1, got " + v.describe();
    out = {n[0], n[1], n[2], count == 4 ? n[3] : 1.0f};
    return {};
}

std::string FieldReader<ObjectRef>::read(const DataValue& v, ObjectRef& out, BindContext& ctx) {
    // Null and empty text clear the reference. Empty text is caught before resolveObject, which
    // treats it as no object without an error.
    if (v.isNull() || (v.isString() && v.asString().empty())) {
        out.reset();
        return {};
    }
    if (!v.isString()) return expected("an object path", v);
    std::string err;
    Object* o = ctx.resolveObject(v.asString(), err);
    if (!o) return err;
    out.reset(o);
    return {};
}

std::string FieldReader<TemplateRef>::read(const DataValue& v, TemplateRef& out, BindContext& ctx) {
    if (v.isNull() || (v.isString() && v.asString().empty())) {
        out = {};
        return {};
    }
    if (!v.isString()) return expected("a template name", v);
    std::string err;
    // The template is checked while the data is read, but what gets stored is its name.
    if (!ctx.checkTemplate(v.asString(), err)) return err;
    out.name = v.asString();
    return {};
}

std::string FieldReader<HandlerRef>::read(const DataValue& v, HandlerRef& out, BindContext& ctx) {
    return readHandlerTarget(v, ctx, [](const FieldTable& t, const std::string& h) { return t.handler(h) != nullptr; },
                             out);
}

// `accepts` decides which of the class's handler lists counts. The HandlerRef reader looks in the
// handlers without arguments, so a name listed solely as a value handler is refused there.
std::string readHandlerTarget(const DataValue& v, BindContext& ctx,
                              bool (*accepts)(const FieldTable& table, const std::string& handler), HandlerRef& out) {
    // find gives null for a value that is not an object, so these lookups may precede the kind
    // check.
    const DataValue* obj = v.find("object");
    const DataValue* call = v.find("call");
    if (!v.isObject() || !obj || !call || !obj->isString() || !call->isString())
        return expected("{\"object\": path, \"call\": \"Class.Handler\"}", v);
    const std::string& c = call->asString();
    auto dot = c.find('.');
    // Both sides of the first dot must have text: "Door.Open" splits into "Door" and "Open", while
    // "Door", ".Open" and "Door." are refused.
    if (dot == std::string::npos || dot == 0 || dot + 1 == c.size())
        return "'call' must be \"Class.Handler\", got \"" + c + "\"";
    std::string err;
    Object* o = ctx.resolveObject(obj->asString(), err);
    if (!o) return err;
    std::string cls = c.substr(0, dot), handler = c.substr(dot + 1);
    Component* comp = o->getByTypeName(cls);
    if (!comp) return "object '" + o->path() + "' has no " + cls;
    if (!comp->classInfo() || !accepts(comp->classInfo()->table, handler))
        return cls + " has no handler '" + handler + "'";
    // Written together after the last check, so a refused value never leaves a mix of old and new
    // target.
    out.object.reset(o);
    out.className = std::move(cls);
    out.handler = std::move(handler);
    return {};
}

}  // namespace host
