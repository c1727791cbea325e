#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/ClassInfo.h"

namespace host {

// The component classes that data files may name. The host adds its built-in components,
// the game adds its behaviour classes (one line each, in src/game/GameClasses.cpp).
class ClassRegistry {
public:
    template <class T>
    void add(std::string name) {
        ClassInfo& info = mutableClassInfoOf<T>();
        info.name = name;
        byName_[std::move(name)] = &info;
    }
    const ClassInfo* find(std::string_view name) const {
        auto it = byName_.find(name);
        return it == byName_.end() ? nullptr : it->second;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& [n, i] : byName_) out.push_back(n);
        return out;
    }
    // Puts the class-wide fields of every registered class back to their first values,
    // as on a fresh start of the app.
    void resetStatics() const {
        for (const auto& [n, i] : byName_)
            if (i->resetStatics) i->resetStatics();
    }

private:
    std::map<std::string, const ClassInfo*, std::less<>> byName_;
};

}  // namespace host
