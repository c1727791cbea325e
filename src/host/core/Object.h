#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/ClassInfo.h"
#include "host/core/Component.h"
#include "host/core/Transform.h"

namespace host {

// A thing in a scene: name, tag, layer, active flag, transform and components.
class Object {
public:
    Object(App& app, std::string name, std::uint64_t id);
    ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    App& app() const { return *app_; }
    std::uint64_t id() const { return id_; }

    const std::string& name() const { return name_; }
    void setName(std::string name);
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    Object* parent() const { return transform_.parent() ? &transform_.parent()->object() : nullptr; }
    std::vector<Object*> children() const;
    // First direct child with this name.
    Object* child(std::string_view name) const;
    void setParent(Object* parent, bool keepWorld = true);
    Object& root();

    // Kept alive when another scene loads (applies to the whole tree of its root).
    void keepOnSceneLoad();
    bool keptOnSceneLoad() const { return keep_; }

    // Removal is requested now and takes effect at the end of the frame; from now on the
    // object's behaviours get no more hooks, but it can still be found until then.
    bool removalPending() const { return removalPending_; }
    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }

    // Names from the root down, separated by "/", for messages and data paths.
    std::string path() const;

    template <class T, class... Args>
    T& add(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned), &classInfoOf<T>());
        finishAdd(ref);
        return ref;
    }
    // First component of type T on this object.
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removePending_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->removePending_) out.push_back(t);
        return out;
    }
    // Calls `fn(T&)` for each component that getAll would list, without making the list
    // (the interface walks every element every frame).
    template <class T, class Fn>
    void forEach(Fn&& fn) const {
        for (std::size_t i = 0; i < components_.size(); ++i)
            if (auto* t = dynamic_cast<T*>(components_[i].get()); t && !components_[i]->removePending_) fn(*t);
    }
    // This object first, then its descendants depth first; inactive ones only when asked.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && parent()) return nullptr;
        if (T* t = get<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->object().getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    // Finds the component whose registered type name is `typeName`.
    Component* getByTypeName(std::string_view typeName) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Used by the data loader: attach first, apply values, then finish.
    Component& attach(std::unique_ptr<Component> c, const ClassInfo* info);
    void finishAdd(Component& c);
    // Removes one component at the end of the frame.
    void removeComponent(Component& c);

private:
    friend class App;
    friend class ObjectRegistry;
    void refreshActivity();
    void destroyComponents();

    App* app_;
    std::uint64_t id_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool keep_ = false;
    bool removalPending_ = false;
    bool indexed_ = false;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
};

// A reference to an object that reads as missing once the object is gone.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(Object* o) { reset(o); }
    ObjectRef(Object& o) { reset(&o); }
    void reset(Object* o = nullptr) {
        ptr_ = o;
        life_ = o ? o->life() : nullptr;
    }
    Object* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    Object* operator->() const { return get(); }
    Object& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ObjectRef& o) const { return get() == o.get(); }

private:
    Object* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

template <class C>
C* findComponentOn(Object& o) {
    return o.get<C>();
}

template <class C>
std::string componentLabel() {
    const std::string& n = classInfoOf<C>().name;
    return n.empty() ? std::string("component of the expected type") : n;
}

// A button handler named in data: the object, the registered class on it, the handler.
struct HandlerRef {
    ObjectRef object;
    std::string className;
    std::string handler;
    // Calls the handler; false when the object or its component is gone.
    bool call() const;
};

// Reads a handler given in data, {"object": path, "call": "Class.Handler"}, into `out`;
// `accepts` says whether a class's table has a handler of that name (of the kind the
// field wants). Returns an error text, empty on success.
std::string readHandlerTarget(const DataValue& v, BindContext& ctx,
                              bool (*accepts)(const FieldTable& table, const std::string& handler), HandlerRef& out);

}  // namespace host
