#include "host/ui/UiFieldKinds.h"

#include "host/core/App.h"
#include "host/core/Object.h"
#include "host/data/Assets.h"
#include "host/data/ClassInfo.h"

namespace host {

namespace {
template <class E, std::size_t N>
std::string readChoice(const DataValue& v, E& out, const char* kind, const std::pair<const char*, E> (&choices)[N]) {
    if (v.isString())
        for (const auto& [name, value] : choices)
            if (v.asString() == name) {
                out = value;
                return {};
            }
    return std::string("expected ") + kind + ", got " + v.describe();
}
}  // namespace

std::string FieldReader<FontName>::read(const DataValue& v, FontName& out, BindContext& ctx) {
    if (!v.isString()) return std::string("expected ") + kind + ", got " + v.describe();
    const std::string& path = v.asString();
    if (!path.empty() && !Assets::safeRelative(path)) return "font '" + path + "' is not a path inside the assets";
    if (!path.empty() && !ctx.app().assets().exists(path)) return "no font file '" + path + "'";
    out.path = path;
    return {};
}

std::string FieldReader<HAlign>::read(const DataValue& v, HAlign& out, BindContext&) {
    static const std::pair<const char*, HAlign> c[] = {{"left", HAlign::Left}, {"center", HAlign::Center}, {"right", HAlign::Right}};
    return readChoice(v, out, kind, c);
}

std::string FieldReader<VAlign>::read(const DataValue& v, VAlign& out, BindContext&) {
    static const std::pair<const char*, VAlign> c[] = {{"top", VAlign::Top}, {"middle", VAlign::Middle}, {"bottom", VAlign::Bottom}};
    return readChoice(v, out, kind, c);
}

std::string FieldReader<ClickOn>::read(const DataValue& v, ClickOn& out, BindContext&) {
    static const std::pair<const char*, ClickOn> c[] = {{"release", ClickOn::Release}, {"press", ClickOn::Press}};
    return readChoice(v, out, kind, c);
}

std::string FieldReader<ValueHandlerRef>::read(const DataValue& v, ValueHandlerRef& out, BindContext& ctx) {
    const DataValue* obj = v.find("object");
    const DataValue* call = v.find("call");
    if (!v.isObject() || !obj || !call || !obj->isString() || !call->isString())
        return std::string("expected ") + kind + ", got " + v.describe();
    const std::string& c = call->asString();
    auto dot = c.find('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == c.size())
        return "'call' must be \"Class.Handler\", got \"" + c + "\"";
    std::string err;
    Object* o = ctx.resolveObject(obj->asString(), err);
    if (!o) return err;
    std::string cls = c.substr(0, dot), handler = c.substr(dot + 1);
    Component* comp = o->getByTypeName(cls);
    if (!comp) return "object '" + o->path() + "' has no " + cls;
    const ClassInfo* info = comp->classInfo();
    if (!info || (!info->table.valueHandler(handler) && !info->table.handler(handler)))
        return cls + " has no handler '" + handler + "'";
    out.object.reset(o);
    out.className = std::move(cls);
    out.handler = std::move(handler);
    return {};
}

bool ValueHandlerRef::call(float value) const {
    Object* o = object.get();
    if (!o) return false;
    Component* c = o->getByTypeName(className);
    if (!c || !c->classInfo()) return false;
    if (const ValueHandlerDesc* h = c->classInfo()->table.valueHandler(handler)) {
        h->call(*c, value);
        return true;
    }
    if (const HandlerDesc* h = c->classInfo()->table.handler(handler)) {
        h->call(*c);
        return true;
    }
    return false;
}

}  // namespace host
