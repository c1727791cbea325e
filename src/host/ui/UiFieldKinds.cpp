/*
 * Turns values from data files into the interface's field types, and calls the value-changed
 * handlers such data names. Each reader returns an empty string on success, or else a message
 * saying what was wrong, and writes its output only on success, so a bad value leaves the field as
 * it was. A handler is kept as an object reference plus names, which are looked up again at every
 * call.
 */
#include "host/ui/UiFieldKinds.h"

#include "host/core/App.h"
#include "host/core/Object.h"
#include "host/core/Assets.h"
#include "host/core/ClassInfo.h"

namespace host {

namespace {
// Matching is exact and case-sensitive; a value that is not a string falls through to the same
// message as an unknown word.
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
    // The path is checked before the disk is asked about it. An empty path skips both tests and is
    // stored, which TextEngine::font() turns into the default font.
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
    // A value-changed handler may take the value or nothing.
    HandlerRef target;
    // The check accepts a name registered either way, so call() has to try both tables.
    std::string err = readHandlerTarget(
        v, ctx, [](const FieldTable& t, const std::string& h) { return t.valueHandler(h) || t.handler(h); }, target);
    if (!err.empty()) return err;
    out.object = target.object;
    out.className = std::move(target.className);
    out.handler = std::move(target.handler);
    return {};
}

bool ValueHandlerRef::call(float value) const {
    Object* o = object.get();
    if (!o) return false;
    Component* c = o->getByTypeName(className);
    if (!c || !c->classInfo()) return false;
    // The form that takes a number wins when a name is registered in both tables; the plain one is
    // called without the value.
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
