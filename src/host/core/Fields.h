#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Routine.h"
#include "host/core/Vec.h"
#include "host/core/DataValue.h"

namespace host {

class App;
class Object;
class ObjectRef;

// What a field reader may ask while values are applied: objects by path in the scene or
// template being built, and whether a template exists and loads.
class BindContext {
public:
    virtual ~BindContext() = default;
    virtual App& app() = 0;
    // Empty text is no object (not an error).
    virtual Object* resolveObject(std::string_view path, std::string& error) = 0;
    virtual bool checkTemplate(std::string_view name, std::string& error) = 0;
};

// How a value in the data becomes a field of type T. Specialised per kind; services add
// their own (pictures, sounds, fonts). read() returns an error text, empty on success.
template <class T>
struct FieldReader;

// A template by name; made into objects with App::instantiate.
struct TemplateRef {
    std::string name;
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

// A button handler given in data: the object, the class on it and the handler's name.
struct HandlerRef;

#define HOST_SIMPLE_READER(T, KIND)                                                     \
    template <>                                                                          \
    struct FieldReader<T> {                                                              \
        static constexpr const char* kind = KIND;                                        \
        static std::string read(const DataValue& v, T& out, BindContext& ctx);          \
    }

HOST_SIMPLE_READER(bool, "a flag (true or false)");
HOST_SIMPLE_READER(int, "a whole number");
HOST_SIMPLE_READER(float, "a number");
HOST_SIMPLE_READER(double, "a number");
HOST_SIMPLE_READER(std::string, "a text");
HOST_SIMPLE_READER(Vec2, "a 2D vector [x, y]");
HOST_SIMPLE_READER(Vec3, "a vector [x, y] or [x, y, z]");
HOST_SIMPLE_READER(Color, "a colour [r, g, b(, a)] or \"#rrggbb(aa)\"");
HOST_SIMPLE_READER(ObjectRef, "an object path");
HOST_SIMPLE_READER(TemplateRef, "a template name");
HOST_SIMPLE_READER(HandlerRef, "a handler {\"object\": path, \"call\": \"Class.Handler\"}");
#undef HOST_SIMPLE_READER

template <class T>
struct FieldReader<std::vector<T>> {
    static constexpr const char* kind = "a list";
    static std::string read(const DataValue& v, std::vector<T>& out, BindContext& ctx) {
        if (!v.isArray()) return std::string("expected a list, got ") + v.describe();
        std::vector<T> items;
        items.reserve(v.items().size());
        for (std::size_t i = 0; i < v.items().size(); ++i) {
            T item{};
            std::string err = FieldReader<T>::read(v.items()[i], item, ctx);
            if (!err.empty()) return "item " + std::to_string(i) + ": " + err;
            items.push_back(std::move(item));
        }
        out = std::move(items);
        return {};
    }
};

// Defined in Object.h: the component of type C on `o`, and the name of C for messages.
template <class C>
C* findComponentOn(Object& o);
template <class C>
std::string componentLabel();
std::string objectPathOf(const Object& o);

// A component reference is the path of the object whose component of that type is taken.
template <class C>
struct FieldReader<Ref<C>> {
    static constexpr const char* kind = "an object path (to take a component from)";
    static std::string read(const DataValue& v, Ref<C>& out, BindContext& ctx) {
        if (v.isNull()) {
            out.reset();
            return {};
        }
        if (!v.isString()) return "expected an object path, got " + v.describe();
        if (v.asString().empty()) {
            out.reset();
            return {};
        }
        std::string err;
        Object* o = ctx.resolveObject(v.asString(), err);
        if (!o) return err;
        C* c = findComponentOn<C>(*o);
        if (!c) return "object '" + objectPathOf(*o) + "' has no " + componentLabel<C>();
        out.reset(c);
        return {};
    }
};

struct FieldDesc {
    std::string name;
    const char* kind;
    std::function<std::string(Component&, const DataValue&, BindContext&)> apply;
};
struct HandlerDesc {
    std::string name;
    std::function<void(Component&)> call;
};
// A handler that takes a number (a slider's value-changed handler).
struct ValueHandlerDesc {
    std::string name;
    std::function<void(Component&, float)> call;
};
struct RoutineDesc {
    std::string name;
    std::function<Routine(Component&)> make;
};

// The fields, handlers and named routines of one class, as its describe() lists them.
struct FieldTable {
    std::vector<FieldDesc> fields;
    std::vector<HandlerDesc> handlers;
    std::vector<ValueHandlerDesc> valueHandlers;
    std::vector<RoutineDesc> routines;

    const FieldDesc* field(std::string_view name) const {
        for (const auto& f : fields)
            if (f.name == name) return &f;
        return nullptr;
    }
    const HandlerDesc* handler(std::string_view name) const {
        for (const auto& h : handlers)
            if (h.name == name) return &h;
        return nullptr;
    }
    const ValueHandlerDesc* valueHandler(std::string_view name) const {
        for (const auto& h : valueHandlers)
            if (h.name == name) return &h;
        return nullptr;
    }
    const RoutineDesc* routine(std::string_view name) const {
        for (const auto& r : routines)
            if (r.name == name) return &r;
        return nullptr;
    }
};

// Passed to a class's `static void describe(Fields<T>&)`.
template <class T>
class Fields {
public:
    explicit Fields(FieldTable& table) : table_(table) {}

    // A public field whose value may be set per object in the data.
    template <class M, class C>
    Fields& field(std::string name, M C::*member) {
        static_assert(std::is_base_of_v<C, T>, "field of another class");
        table_.fields.push_back({std::move(name), FieldReader<M>::kind,
                                 [member](Component& c, const DataValue& v, BindContext& ctx) {
                                     return FieldReader<M>::read(v, static_cast<T&>(c).*member, ctx);
                                 }});
        return *this;
    }
    // A value applied through a setter (for host components that must react to it).
    template <class V, class C>
    Fields& property(std::string name, void (C::*setter)(V)) {
        using Plain = std::remove_cvref_t<V>;
        table_.fields.push_back({std::move(name), FieldReader<Plain>::kind,
                                 [setter](Component& c, const DataValue& v, BindContext& ctx) {
                                     Plain value{};
                                     std::string err = FieldReader<Plain>::read(v, value, ctx);
                                     if (err.empty()) (static_cast<T&>(c).*setter)(value);
                                     return err;
                                 }});
        return *this;
    }
    // An operation without arguments that buttons and repeating timers can call by name.
    template <class C>
    Fields& handler(std::string name, void (C::*fn)()) {
        table_.handlers.push_back({std::move(name), [fn](Component& c) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    // An operation taking a number, that a slider's value-changed handlers can name.
    template <class C>
    Fields& handler(std::string name, void (C::*fn)(float)) {
        table_.valueHandlers.push_back(
            {std::move(name), [fn](Component& c, float value) { (static_cast<T&>(c).*fn)(value); }});
        return *this;
    }
    // A routine that can be started by name.
    template <class C>
    Fields& routine(std::string name, Routine (C::*fn)()) {
        table_.routines.push_back({std::move(name), [fn](Component& c) { return (static_cast<T&>(c).*fn)(); }});
        return *this;
    }

private:
    FieldTable& table_;
};

}  // namespace host
