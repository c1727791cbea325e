#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "host/data/ClassInfo.h"

namespace host {

// The component classes that data files may name. The host adds its built-in components,
// the game adds its behaviour classes (one explicit list in src/game).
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

private:
    std::map<std::string, const ClassInfo*, std::less<>> byName_;
};

}  // namespace host
