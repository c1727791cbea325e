/*
 * Owns the objects of a running game, finds them by tag, name or path, and destroys them in two
 * stages. create() stores and indexes an object, and the index lists stay sorted by id, so lookups
 * answer in creation order. requestRemoval() flags, tells running components to stop, and queues;
 * destroyPending() later carries the removals out, handing queued objects to destroyNow(). There
 * the alive flag drives the sweep: once it is false, the pending lists, both indexes and finally
 * objects_ drop their entries by it.
 */
#include "host/core/ObjectRegistry.h"

#include <algorithm>
#include <unordered_set>

namespace host {

namespace {
template <class T>
void eraseIf(std::vector<T>& v, auto pred) {
    v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}

// Ids are handed out in rising order, so sorting by id is sorting by creation. A new object lands
// at the end, but a renamed or retagged one may belong in the middle: 7 goes into 2, 5, 9 just
// before the 9.
void insertByCreation(std::vector<Object*>& v, Object* o) {
    auto at = std::upper_bound(v.begin(), v.end(), o, [](Object* a, Object* b) { return a->id() < b->id(); });
    v.insert(at, o);
}

// A pending removal does not matter here: such an object is still found until its alive flag is
// cleared.
bool findable(const Object* o) { return o->activeInHierarchy() && o->alive(); }
}  // namespace

Object& ObjectRegistry::create(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(app_, std::move(name), nextId_++));
    // The vector holds pointers, so this reference survives later growth of objects_.
    Object& o = *objects_.back();
    index(o);
    if (parent) o.setParent(parent, false);
    return o;
}

void ObjectRegistry::collectSubtree(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) collectSubtree(c->object(), out);
}

void ObjectRegistry::requestRemoval(Object& o) {
    if (o.removalPending_ || !o.alive()) return;
    std::vector<Object*> tree;
    collectSubtree(o, tree);
    for (Object* t : tree) {
        if (t->removalPending_) continue;
        // Noted before the flag is set, so that the stop hook goes to exactly those components
        // that were running until now.
        std::vector<bool> before;
        for (const auto& c : t->components_) before.push_back(c->running());
        t->removalPending_ = true;
        for (std::size_t i = 0; i < t->components_.size(); ++i) {
            Component& c = *t->components_[i];
            if (c.added_ && before[i]) c.onRunningChanged(false);
        }
    }
    // Only the top of the tree is queued, since destroyNow() collects the descendants again. If a
    // child was queued earlier, both entries stay and destroyNow() sorts out the overlap.
    pendingObjects_.push_back(&o);
}

void ObjectRegistry::requestRemoval(Component& c) {
    if (c.removePending_) return;
    bool wasRunning = c.running();
    c.removePending_ = true;
    if (c.added_ && wasRunning) c.onRunningChanged(false);
    pendingComponents_.push_back(&c);
}

void ObjectRegistry::index(Object& o) {
    insertByCreation(byTag_[o.tag()], &o);
    insertByCreation(byName_[o.name()], &o);
    o.indexed_ = true;
}

void ObjectRegistry::onTagChanged(Object& o, const std::string& oldTag) {
    if (auto it = byTag_.find(oldTag); it != byTag_.end()) eraseIf(it->second, [&](Object* p) { return p == &o; });
    insertByCreation(byTag_[o.tag()], &o);
}

void ObjectRegistry::onNameChanged(Object& o, const std::string& oldName) {
    if (auto it = byName_.find(oldName); it != byName_.end()) eraseIf(it->second, [&](Object* p) { return p == &o; });
    insertByCreation(byName_[o.name()], &o);
}

Object* ObjectRegistry::firstActive(const Index& index, std::string_view key) {
    auto it = index.find(key);
    if (it == index.end()) return nullptr;
    for (Object* o : it->second)
        if (findable(o)) return o;
    return nullptr;
}

Object* ObjectRegistry::findWithTag(std::string_view tag) const { return firstActive(byTag_, tag); }

Object* ObjectRegistry::find(std::string_view name) const { return firstActive(byName_, name); }

std::vector<Object*> ObjectRegistry::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return out;
    for (Object* o : it->second)
        if (findable(o)) out.push_back(o);
    return out;
}

// For "Canvas/Hud/Heart1" the root must be named Canvas, then child() is asked for Hud and for
// Heart1. When a step fails, the next root of the same name is tried, but there is no backtracking
// below a root. A path without a slash gives the root itself.
Object* ObjectRegistry::findPath(std::string_view path) const {
    if (path.empty()) return nullptr;
    std::size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    std::string_view rest = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    for (const auto& o : objects_) {
        if (o->parent() || o->name() != first || !o->alive()) continue;
        Object* cur = o.get();
        std::string_view r = rest;
        while (cur && !r.empty()) {
            std::size_t s = r.find('/');
            cur = cur->child(r.substr(0, s));
            r = s == std::string_view::npos ? std::string_view{} : r.substr(s + 1);
        }
        if (cur) return cur;
    }
    return nullptr;
}

std::vector<Object*> ObjectRegistry::roots() const {
    std::vector<Object*> out;
    for (const auto& o : objects_)
        if (!o->parent()) out.push_back(o.get());
    return out;
}

// Sweeps by the alive flag, so it must run after the flags are cleared and before the objects are
// freed. A key with no objects left is dropped.
void ObjectRegistry::unindex(Index& index, const std::string& key) {
    auto it = index.find(key);
    if (it == index.end()) return;
    eraseIf(it->second, [](Object* o) { return !o->alive(); });
    if (it->second.empty()) index.erase(it);
}

void ObjectRegistry::destroyNow(std::vector<Object*> doomed, const std::function<void()>& forget) {
    if (doomed.empty()) return;
    // Take whole subtrees, once each.
    std::unordered_set<Object*> set;
    std::vector<Object*> all;
    // With a parent and its child both listed, in either order, the set lets each object into
    // `all` once.
    for (Object* o : doomed) {
        if (!o || !o->alive() || set.count(o)) continue;
        std::vector<Object*> tree;
        collectSubtree(*o, tree);
        for (Object* t : tree)
            if (set.insert(t).second) all.push_back(t);
    }
    if (all.empty()) return;
    for (Object* o : all) o->destroyComponents();
    // Cleared only after every object's components are destroyed, so that step does not run with
    // half of the set already marked dead.
    for (Object* o : all) o->life_->alive = false;

    forget();
    eraseIf(pendingComponents_, [](Component* c) { return !c->alive(); });
    // Reads the objects through raw pointers, so it has to come before objects_ lets go of them.
    eraseIf(pendingObjects_, [](Object* o) { return !o->alive(); });

    std::unordered_set<std::string> tags, names;
    for (Object* o : all) {
        tags.insert(o->tag());
        names.insert(o->name());
        Object* p = o->parent();
        // Only the tops of the doomed trees need detaching; any other parent goes away with its
        // child.
        if (p && !set.count(p)) p->transform().detachChild(&o->transform());
    }
    for (const auto& t : tags) unindex(byTag_, t);
    for (const auto& n : names) unindex(byName_, n);
    eraseIf(objects_, [](const std::unique_ptr<Object>& o) { return !o->alive(); });
}

void ObjectRegistry::destroyPending(const std::function<void()>& forget) {
    if (!pendingObjects_.empty()) {
        // The batch is moved out first, so requests made while it is processed gather in the
        // emptied list and do not disturb the loop.
        std::vector<Object*> doomed = std::move(pendingObjects_);
        pendingObjects_.clear();
        destroyNow(std::move(doomed), forget);
    }
    // destroyNow() has already dropped the pending components that died with their objects, so
    // these sit on survivors.
    if (!pendingComponents_.empty()) {
        std::vector<Component*> doomed = std::move(pendingComponents_);
        pendingComponents_.clear();
        for (Component* c : doomed) {
            if (c->added_) c->onRemoved();
            c->life_->alive = false;
        }
        // Runs while the components still exist but read as dead, so lists elsewhere can drop them
        // before the memory goes.
        forget();
        for (Component* c : doomed) {
            auto& list = c->object_->components_;
            eraseIf(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
}

}  // namespace host
