#pragma once
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "host/core/Component.h"
#include "host/core/Fields.h"

namespace host {

class Behaviour;
// The hooks a behaviour class overrides (defined with Behaviour, in Behaviour.h, which
// every behaviour's header includes).
template <class T>
constexpr std::uint32_t behaviourHooksOf();

// Everything the host knows about one component class: how to make it, what its data
// may set, which hooks it has and how its class-wide fields go back to their first
// values. One per class, built on first use; the registry gives it its data name.
struct ClassInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> make;
    FieldTable table;
    const std::type_info* type = nullptr;
    // Behaviour::Hook bits; 0 for host components.
    std::uint32_t hooks = 0;
    // T::resetStatics, when the class has class-wide fields.
    void (*resetStatics)() = nullptr;
    // T::dataProblem, when the class can tell that the values it was given make no sense
    // together (a list that must not be empty, say): empty when all is well. What it says
    // is reported by the data check and logged at load, and the scene still loads, since
    // the class copes with it at run time.
    std::string (*dataProblem)(const Component&) = nullptr;
    // T::kPresentationOnly: what the class does only shows (a picture, a marker that turns
    // to the pointer) and nothing of the game's simulation reads it. The fingerprint of a
    // run leaves out objects made only of such components.
    bool presentationOnly = false;
};

template <class T>
concept Describable = requires(Fields<T>& f) { T::describe(f); };

template <class T>
concept HasClassWideFields = requires { T::resetStatics(); };

template <class T>
concept ChecksItsData = requires(const T& t) {
    { t.dataProblem() } -> std::convertible_to<std::string>;
};

template <class T>
concept PresentationOnly = requires {
    { T::kPresentationOnly } -> std::convertible_to<bool>;
};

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
        if constexpr (std::is_base_of_v<Behaviour, T>) i.hooks = behaviourHooksOf<T>();
        if constexpr (HasClassWideFields<T>) i.resetStatics = &T::resetStatics;
        if constexpr (PresentationOnly<T>) i.presentationOnly = T::kPresentationOnly;
        if constexpr (ChecksItsData<T>)
            i.dataProblem = [](const Component& c) { return std::string(static_cast<const T&>(c).dataProblem()); };
        return i;
    }();
    return info;
}

template <class T>
ClassInfo& mutableClassInfoOf() {
    return const_cast<ClassInfo&>(classInfoOf<T>());
}

}  // namespace host
