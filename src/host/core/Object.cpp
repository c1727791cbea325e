/*
 * An object owns its components and takes its place in the tree from its transform. Whether it is
 * active in the hierarchy is cached: refreshActivity works it out from the object's own flag and
 * its parent's, then passes it down, so setActive and setParent both call it. Components are
 * attached first and announced later by finishAdd; added_ marks those that get the running and
 * removal callbacks.
 */
#include "host/core/Object.h"

#include <algorithm>

#include "host/core/App.h"

namespace host {

std::string objectPathOf(const Object& o) { return o.path(); }

Object::Object(App& app, std::string name, std::uint64_t id)
    : app_(&app), id_(id), name_(std::move(name)), transform_(*this) {}

Object::~Object() {
    // Components go first: they may still look at the object while they clean up.
    components_.clear();
}

void Object::setName(std::string name) {
    if (name == name_) return;
    std::string old = std::move(name_);
    name_ = std::move(name);
    // The registry gets the old name as well, since name_ already holds the new one.
    if (indexed_) app_->objectRegistry().onNameChanged(*this, old);
}

void Object::setTag(std::string tag) {
    if (tag == tag_) return;
    std::string old = std::move(tag_);
    tag_ = std::move(tag);
    if (indexed_) app_->objectRegistry().onTagChanged(*this, old);
}

void Object::setLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    refreshActivity();
}

void Object::refreshActivity() {
    Object* p = parent();
    // Under an inactive parent this is false, but activeSelf_ is kept, so the object comes back
    // when the parent does.
    bool now = activeSelf_ && (!p || p->activeInHierarchy_);
    if (now != activeInHierarchy_) {
        // Record what each component was doing before, so only real changes are reported.
        std::vector<bool> before;
        before.reserve(components_.size());
        for (const auto& c : components_) before.push_back(c->running());
        activeInHierarchy_ = now;
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.added_ && c.running() != before[i]) c.onRunningChanged(c.running());
        }
    }
    // Children read this object's cached value, so they must come after it is updated.
    for (Transform* c : transform_.children()) c->object().refreshActivity();
}

std::vector<Object*> Object::children() const {
    std::vector<Object*> out;
    out.reserve(transform_.children().size());
    for (Transform* t : transform_.children()) out.push_back(&t->object());
    return out;
}

Object* Object::child(std::string_view name) const {
    for (Transform* t : transform_.children())
        if (t->object().name() == name) return &t->object();
    return nullptr;
}

void Object::setParent(Object* parent, bool keepWorld) {
    transform_.setParent(parent ? &parent->transform_ : nullptr, keepWorld);
    refreshActivity();
}

Object& Object::root() {
    Object* o = this;
    while (Object* p = o->parent()) o = p;
    return *o;
}

void Object::keepOnSceneLoad() { root().keep_ = true; }

std::string Object::path() const {
    std::string out = name_;
    for (const Object* p = parent(); p; p = p->parent()) out = p->name_ + "/" + out;
    return out;
}

Component* Object::getByTypeName(std::string_view typeName) const {
    // Skipping components due for removal lets a replacement of the same type be found.
    for (const auto& c : components_)
        if (!c->removePending_ && c->typeName() == typeName) return c.get();
    return nullptr;
}

Component& Object::attach(std::unique_ptr<Component> c, const ClassInfo* info) {
    c->object_ = this;
    c->info_ = info;
    // The vector holds owning pointers, so references to components stay valid as it grows.
    components_.push_back(std::move(c));
    return *components_.back();
}

void Object::finishAdd(Component& c) {
    if (c.added_) return;
    // Set before the callbacks, so a nested finishAdd for the same component returns at once.
    c.added_ = true;
    c.onAdded();
    app_->onComponentAdded(c);
}

void Object::removeComponent(Component& c) {
    if (c.object_ == this) app_->objectRegistry().requestRemoval(c);
}

void Object::destroyComponents() {
    for (auto& c : components_)
        if (c->added_) c->onRemoved();
    // A second pass, so that each onRemoved above runs before this function marks any component
    // dead.
    for (auto& c : components_) c->life_->alive = false;
}

// Looks up object, component and handler afresh on each call; false means one of them was not
// found and nothing ran.
bool HandlerRef::call() const {
    Object* o = object.get();
    if (!o) return false;
    Component* c = o->getByTypeName(className);
    if (!c || !c->classInfo()) return false;
    const HandlerDesc* h = c->classInfo()->table.handler(handler);
    if (!h) return false;
    h->call(*c);
    return true;
}

}  // namespace host
