#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/core/Object.h"

namespace host {

class App;
class Component;

// Every object of the running game, with indexes by tag and by name (in creation
// order), and the removals requested during the frame.
class ObjectRegistry {
public:
    explicit ObjectRegistry(App& app) : app_(app) {}
    ObjectRegistry(const ObjectRegistry&) = delete;
    ObjectRegistry& operator=(const ObjectRegistry&) = delete;

    Object& create(std::string name, Object* parent);

    // Takes effect at the end of the frame, for the object and everything below it; its
    // components stop taking part at once.
    void requestRemoval(Object& o);
    void requestRemoval(Component& c);
    bool removalsPending() const { return !pendingObjects_.empty() || !pendingComponents_.empty(); }

    // The first active object with the tag (or name), in creation order.
    Object* findWithTag(std::string_view tag) const;
    std::vector<Object*> findAllWithTag(std::string_view tag) const;
    Object* find(std::string_view name) const;
    // By names from a root down ("Canvas/Hud/Heart1"), active or not.
    Object* findPath(std::string_view path) const;
    std::vector<Object*> roots() const;
    std::size_t count() const { return objects_.size(); }
    const std::vector<std::unique_ptr<Object>>& all() const { return objects_; }

    void onTagChanged(Object& o, const std::string& oldTag);
    void onNameChanged(Object& o, const std::string& oldName);

    // Destroys whole subtrees now. `forget` runs once their components are gone and
    // before the objects are deleted: whoever keeps lists of components drops them then.
    void destroyNow(std::vector<Object*> doomed, const std::function<void()>& forget);
    // The removals requested during the frame take effect.
    void destroyPending(const std::function<void()>& forget);

private:
    // Lookup by text without making a string for every query.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    using Index = std::unordered_map<std::string, std::vector<Object*>, TextHash, std::equal_to<>>;

    static void collectSubtree(Object& o, std::vector<Object*>& out);
    static Object* firstActive(const Index& index, std::string_view key);
    void index(Object& o);
    static void unindex(Index& index, const std::string& key);

    App& app_;
    std::vector<std::unique_ptr<Object>> objects_;
    Index byTag_;
    Index byName_;
    std::uint64_t nextId_ = 1;
    std::vector<Object*> pendingObjects_;
    std::vector<Component*> pendingComponents_;
};

}  // namespace host
