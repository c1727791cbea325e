#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "host/core/Component.h"
#include "host/data/Fields.h"

namespace host {

// Everything the host knows about one component class: how to make it and what its data
// may set. One per class, built on first use; the registry gives it its data name.
struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    FieldTable table;
    const std::type_info* type = nullptr;
};

template <class T>
concept Describable = requires(Fields<T>& f) { T::describe(f); };

template <class T>
const ClassInfo& classInfoOf() {
    static ClassInfo info = [] {
        ClassInfo i;
        i.type = &typeid(T);
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            i.make = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        if constexpr (Describable<T>) {
            Fields<T> f(i.table);
            T::describe(f);
        }
        return i;
    }();
    return info;
}

template <class T>
ClassInfo& mutableClassInfoOf() {
    return const_cast<ClassInfo&>(classInfoOf<T>());
}

}  // namespace host
