#pragma once
#include <memory>
#include <string>

namespace host {

class App;
class Object;
struct ClassInfo;

// Shared by an object or component and every reference to it: set to false when the thing
// is really gone (end of the frame it was removed in), so references then read as missing.
struct LifeToken {
    bool alive = true;
};

// Anything attached to an object: a built-in host component or a game behaviour.
class Component {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    Object& object() const { return *object_; }
    App& app() const;
    bool alive() const { return life_->alive; }
    const std::shared_ptr<LifeToken>& life() const { return life_; }

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Name the data files use for this component's type ("" for unregistered classes).
    const std::string& typeName() const;
    const ClassInfo* classInfo() const { return info_; }

    // Host-side notifications, for services that keep their own records of components.
    // After per-object values from the data are applied (or at once when added in code).
    virtual void onAdded() {}
    // Just before the component is destroyed with its object (or removed on its own).
    virtual void onRemoved() {}
    // The object became active or inactive in the hierarchy, or the component was
    // enabled or disabled: `running` is whether it now takes part in the game.
    virtual void onRunningChanged(bool running) { (void)running; }

    // Alive, enabled, on an active object that is not being removed.
    bool running() const;

private:
    friend class Object;
    friend class App;
    friend class ObjectRegistry;
    friend class SceneBuilder;
    Object* object_ = nullptr;
    std::shared_ptr<LifeToken> life_ = std::make_shared<LifeToken>();
    bool enabled_ = true;
    bool removePending_ = false;
    bool added_ = false;
    const ClassInfo* info_ = nullptr;
};

// A reference to a component that reads as missing once the component is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* c) { reset(c); }
    void reset(T* c = nullptr) {
        ptr_ = c;
        life_ = c ? static_cast<const Component*>(c)->life() : nullptr;
    }
    T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }

private:
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace host
