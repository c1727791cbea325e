#include "host/core/App.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "host/core/Behaviour.h"
#include "host/data/DataCatalog.h"
#include "host/data/SceneBuilder.h"

namespace host {

struct App::RoutineEntry {
    Routine routine;
    Behaviour* owner = nullptr;
    std::shared_ptr<LifeToken> life;
    std::string name;
    std::uint64_t lastResumedFrame = 0;
    bool stopped = false;
};

struct App::Repeater {
    Behaviour* owner = nullptr;
    std::shared_ptr<LifeToken> life;
    std::function<void()> fn;
    double next = 0;
    float period = 0;
    std::string name;
    bool cancelled = false;
};

namespace {
template <class T>
void eraseIf(std::vector<T>& v, auto pred) {
    v.erase(std::remove_if(v.begin(), v.end(), pred), v.end());
}

void insertByCreation(std::vector<Object*>& v, Object* o) {
    auto at = std::upper_bound(v.begin(), v.end(), o, [](Object* a, Object* b) { return a->id() < b->id(); });
    v.insert(at, o);
}
}  // namespace

App::App(AppOptions options)
    : options_(std::move(options)), random_(options_.seed), assets_(options_.assetRoots),
      data_(std::make_unique<DataCatalog>(assets_)) {
    loadConfig();
    if (options_.resetStatics) options_.resetStatics();
    if (options_.registerClasses) options_.registerClasses(classes_);
}

App::~App() {
    // Objects go before the services their components are registered with.
    std::vector<Object*> all;
    for (auto& o : objects_) all.push_back(o.get());
    destroyNow(all);
    routines_.clear();
    repeaters_.clear();
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
}

void App::loadConfig() {
    std::string err;
    auto report = [this](std::string e) {
        log_.error(e);
        configErrors_.push_back(std::move(e));
    };
    if (assets_.exists("config/settings.json")) {
        DataValue v;
        auto text = assets_.read("config/settings.json", err);
        if (text && parseJson(*text, v, err))
            settings_.merge(v);
        else
            report("config/settings.json: " + err);
    }
    if (!options_.dataDir.empty()) {
        std::string local = options_.dataDir + "/settings.json";
        std::string ignored;
        if (auto text = readWholeFile(local, ignored)) {
            DataValue v;
            if (parseJson(*text, v, err))
                settings_.merge(v);
            else
                report(local + ": " + err);
        }
    }
    if (assets_.exists("config/layers.json")) {
        DataValue v;
        auto text = assets_.read("config/layers.json", err);
        if (!text || !parseJson(*text, v, err))
            report("config/layers.json: " + err);
        else if (std::string e = layers_.load(v); !e.empty())
            report("config/layers.json: " + e);
    }
    double step = settings_.number("physics.step", options_.physicsStep);
    time_.fixedStep_ = step > 0.0005 ? static_cast<float>(step) : 0.02f;
    double maxSteps = settings_.number("physics.maxStepsPerFrame", options_.maxPhysicsStepsPerFrame);
    options_.maxPhysicsStepsPerFrame = std::max(1, static_cast<int>(maxSteps));
}

// ---------------------------------------------------------------- objects

Object& App::createObject(std::string name, Object* parent) {
    objects_.push_back(std::make_unique<Object>(*this, std::move(name), nextId_++));
    Object& o = *objects_.back();
    indexObject(o);
    if (parent) o.setParent(parent, false);
    return o;
}

Object* App::instantiate(const TemplateRef& ref, Vec3 position, Object* parent) {
    return instantiate(std::string_view(ref.name), position, parent);
}

Object* App::instantiate(std::string_view templateName, Vec3 position, Object* parent) {
    if (templateName.empty()) return nullptr;
    SceneBuilder b(*this);
    Object* o = b.makeTemplate(templateName, position, DataCatalog::templateFile(templateName), "instance", parent);
    if (!o || !b.bind()) {
        for (const auto& e : b.errors()) log_.error(e);
        b.discard();
        return nullptr;
    }
    b.finish();
    o->transform().setPosition(position);
    o->transform().setRotation(0);
    return o;
}

void App::collectSubtree(Object& o, std::vector<Object*>& out) {
    out.push_back(&o);
    for (Transform* c : o.transform().children()) collectSubtree(c->object(), out);
}

void App::remove(Object& o) {
    if (o.removalPending_ || !o.alive()) return;
    std::vector<Object*> tree;
    collectSubtree(o, tree);
    for (Object* t : tree) {
        if (t->removalPending_) continue;
        std::vector<bool> before;
        for (const auto& c : t->components_) before.push_back(c->running());
        t->removalPending_ = true;
        for (std::size_t i = 0; i < t->components_.size(); ++i) {
            Component& c = *t->components_[i];
            if (c.added_ && before[i]) c.onRunningChanged(false);
        }
    }
    pendingRemoval_.push_back(&o);
}

void App::indexObject(Object& o) {
    insertByCreation(byTag_[o.tag()], &o);
    insertByCreation(byName_[o.name()], &o);
    o.indexed_ = true;
}

void App::onTagChanged(Object& o, const std::string& oldTag) {
    auto& old = byTag_[oldTag];
    eraseIf(old, [&](Object* p) { return p == &o; });
    insertByCreation(byTag_[o.tag()], &o);
}

void App::onNameChanged(Object& o, const std::string& oldName) {
    auto& old = byName_[oldName];
    eraseIf(old, [&](Object* p) { return p == &o; });
    insertByCreation(byName_[o.name()], &o);
}

Object* App::findWithTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return nullptr;
    for (Object* o : it->second)
        if (o->activeInHierarchy_ && o->alive()) return o;
    return nullptr;
}

std::vector<Object*> App::findAllWithTag(std::string_view tag) const {
    std::vector<Object*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (Object* o : it->second)
        if (o->activeInHierarchy_ && o->alive()) out.push_back(o);
    return out;
}

Object* App::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) return nullptr;
    for (Object* o : it->second)
        if (o->activeInHierarchy_ && o->alive()) return o;
    return nullptr;
}

Object* App::findPath(std::string_view path) const {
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

std::vector<Object*> App::roots() const {
    std::vector<Object*> out;
    for (const auto& o : objects_)
        if (!o->parent()) out.push_back(o.get());
    return out;
}

void App::onComponentAdded(Component& c) {
    if (auto* b = dynamic_cast<Behaviour*>(&c)) {
        awaitingCreated_.push_back(b);
    }
}

// ---------------------------------------------------------------- removal

void App::destroyNow(std::vector<Object*> doomed) {
    if (doomed.empty()) return;
    // Take whole subtrees, once each.
    std::unordered_set<Object*> set;
    std::vector<Object*> all;
    for (Object* o : doomed) {
        if (!o || !o->alive() || set.count(o)) continue;
        std::vector<Object*> tree;
        collectSubtree(*o, tree);
        for (Object* t : tree)
            if (set.insert(t).second) all.push_back(t);
    }
    if (all.empty()) return;
    for (Object* o : all) o->destroyComponents();
    for (Object* o : all) o->life_->alive = false;

    forgetTheDead();
    eraseIf(pendingComponentRemoval_, [](Component* c) { return !c->alive(); });
    eraseIf(pendingRemoval_, [](Object* o) { return !o->alive(); });

    std::unordered_set<std::string> tags, names;
    for (Object* o : all) {
        tags.insert(o->tag());
        names.insert(o->name());
        Object* p = o->parent();
        if (p && !set.count(p)) p->transform().detachChild(&o->transform());
    }
    auto dead = [](Object* o) { return !o->alive(); };
    for (const auto& t : tags) {
        auto it = byTag_.find(t);
        if (it == byTag_.end()) continue;
        eraseIf(it->second, dead);
        if (it->second.empty()) byTag_.erase(it);
    }
    for (const auto& n : names) {
        auto it = byName_.find(n);
        if (it == byName_.end()) continue;
        eraseIf(it->second, dead);
        if (it->second.empty()) byName_.erase(it);
    }
    eraseIf(objects_, [](const std::unique_ptr<Object>& o) { return !o->alive(); });
}

// Drops every list entry of a behaviour (and its timers and routines) that is gone; runs
// before the behaviours themselves are deleted.
void App::forgetTheDead() {
    auto deadBehaviour = [](Behaviour* b) { return !b->alive(); };
    eraseIf(awaitingCreated_, deadBehaviour);
    eraseIf(awaitingStart_, deadBehaviour);
    eraseIf(updateList_, deadBehaviour);
    eraseIf(fixedList_, deadBehaviour);
    eraseIf(lateList_, deadBehaviour);
    eraseIf(repeaters_, [](const std::unique_ptr<Repeater>& r) { return !r->life->alive; });
    eraseIf(routines_, [](const std::unique_ptr<RoutineEntry>& r) { return !r->life->alive; });
}

void App::destroyPending() {
    if (!pendingRemoval_.empty()) {
        std::vector<Object*> doomed = std::move(pendingRemoval_);
        pendingRemoval_.clear();
        destroyNow(std::move(doomed));
    }
    if (!pendingComponentRemoval_.empty()) {
        std::vector<Component*> doomed = std::move(pendingComponentRemoval_);
        pendingComponentRemoval_.clear();
        for (Component* c : doomed) {
            if (c->added_) c->onRemoved();
            c->life_->alive = false;
        }
        forgetTheDead();
        for (Component* c : doomed) {
            auto& list = c->object_->components_;
            eraseIf(list, [c](const std::unique_ptr<Component>& p) { return p.get() == c; });
        }
    }
}

// ---------------------------------------------------------------- scenes

bool App::loadScene(std::string_view name) {
    if (!data_->sceneExists(name)) {
        log_.error("no scene named '" + std::string(name) + "'");
        return false;
    }
    pendingScene_ = std::string(name);
    return true;
}

bool App::loadSceneNow(std::string_view name) {
    if (inFrame_) return loadScene(name);
    std::vector<std::string> errors;
    const SceneSpec* desc = data_->scene(name, errors);
    if (!desc) {
        for (const auto& e : errors) log_.error(e);
        log_.error("scene '" + std::string(name) + "' not entered");
        return false;
    }
    return enterScene(std::string(name), *desc);
}

bool App::loadSceneFromText(std::string_view json, std::string_view label) {
    data_->putScene(std::string(label), std::string(json));
    return loadSceneNow(label);
}

bool App::enterScene(const std::string& name, const SceneSpec& desc) {
    SceneBuilder b(*this);
    for (const auto& o : desc.objects) b.makeSceneObject(o, desc.file);
    for (const auto& ext : sceneExtensions_) ext(b, desc);
    if (!desc.map.empty() && sceneExtensions_.empty())
        b.addError(desc.file + ": 'map': this build cannot load maps");
    if (!b.bind()) {
        for (const auto& e : b.errors()) log_.error(e);
        log_.error("scene '" + name + "' not entered");
        b.discard();
        return false;
    }
    for (auto& s : serviceOrder_) s->sceneUnloading();
    std::unordered_set<Object*> fresh(b.made().begin(), b.made().end());
    std::vector<Object*> old;
    for (const auto& o : objects_)
        if (!o->parent() && !o->keep_ && !fresh.count(o.get())) old.push_back(o.get());
    destroyNow(std::move(old));
    b.finish();
    sceneName_ = name;
    for (auto& s : serviceOrder_) s->sceneLoaded();
    return true;
}

int App::sceneBuildIndex() const {
    const auto& order = const_cast<App*>(this)->buildOrder();
    auto it = std::find(order.begin(), order.end(), sceneName_);
    return it == order.end() ? -1 : static_cast<int>(it - order.begin());
}

std::string App::sceneNameAt(int index) const {
    const auto& order = const_cast<App*>(this)->buildOrder();
    if (index < 0 || index >= static_cast<int>(order.size())) return {};
    return order[static_cast<std::size_t>(index)];
}

const std::vector<std::string>& App::buildOrder() const { return data_->buildOrder(); }

// ---------------------------------------------------------------- the frame

void App::runFrame(float unscaledDelta) {
    if (shutDown_) return;
    if (!(unscaledDelta >= 0) || !std::isfinite(unscaledDelta) || suspended_) unscaledDelta = 0;
    inFrame_ = true;
    ++time_.frame_;
    log_.setFrame(time_.frame_);
    time_.unscaledDelta_ = unscaledDelta;
    time_.delta_ = unscaledDelta * time_.scale_;
    time_.now_ += time_.delta_;
    time_.realNow_ += unscaledDelta;

    for (auto& s : serviceOrder_) s->frameBegin();
    runCreatedHooks();
    runStartHooks();

    if (!inputQueue_.empty()) {
        auto queue = std::move(inputQueue_);
        inputQueue_.clear();
        for (auto& action : queue) action();
    }

    runPhysicsSteps();

    for (std::size_t i = 0; i < updateList_.size(); ++i) {
        Behaviour* b = updateList_[i];
        if (b->hasHook(Behaviour::kUpdate) && b->running()) b->update();
    }
    runTimersAndRoutines();
    for (std::size_t i = 0; i < lateList_.size(); ++i) {
        Behaviour* b = lateList_[i];
        if (b->hasHook(Behaviour::kLateUpdate) && b->running()) b->lateUpdate();
    }
    for (auto& s : serviceOrder_) s->draw();
    endOfFrame();
    for (auto& s : serviceOrder_) s->frameEnd();
    debugLines_.clear();
    input_.endFrame();
    inFrame_ = false;
}

void App::runCreatedHooks() {
    // Objects made by created hooks get theirs in the same frame; the bound stops a
    // template that makes itself from running away.
    std::vector<Behaviour*> waiting;
    for (int round = 0; round < 8 && !awaitingCreated_.empty(); ++round) {
        auto batch = std::move(awaitingCreated_);
        awaitingCreated_.clear();
        for (Behaviour* b : batch) {
            if (!b->alive()) continue;
            Object& o = b->object();
            if (!o.activeInHierarchy() || o.removalPending()) {
                waiting.push_back(b);
                continue;
            }
            b->created_ = true;
            if (b->hasHook(Behaviour::kCreated)) b->created();
            if (b->running() && b->hasHook(Behaviour::kEnabled)) b->enabled();
            awaitingStart_.push_back(b);
        }
    }
    awaitingCreated_.insert(awaitingCreated_.begin(), waiting.begin(), waiting.end());
}

void App::runStartHooks() {
    if (awaitingStart_.empty()) return;
    auto batch = std::move(awaitingStart_);
    awaitingStart_.clear();
    std::vector<Behaviour*> waiting;
    for (Behaviour* b : batch) {
        if (!b->alive()) continue;
        if (!b->running()) {
            waiting.push_back(b);
            continue;
        }
        b->started_ = true;
        if (b->hasHook(Behaviour::kStart)) b->start();
        if (!b->alive()) continue;
        // Whether a class really has these hooks shows on their first call.
        updateList_.push_back(b);
        fixedList_.push_back(b);
        lateList_.push_back(b);
    }
    awaitingStart_.insert(awaitingStart_.end(), waiting.begin(), waiting.end());
}

void App::runPhysicsSteps() {
    const double step = time_.fixedStep_;
    physicsClock_ += time_.delta_;
    int steps = 0;
    while (physicsClock_ + 1e-9 >= step && steps < options_.maxPhysicsStepsPerFrame) {
        time_.inPhysicsStep_ = true;
        for (std::size_t i = 0; i < fixedList_.size(); ++i) {
            Behaviour* b = fixedList_[i];
            if (b->hasHook(Behaviour::kFixedUpdate) && b->running()) b->fixedUpdate();
        }
        for (auto& s : serviceOrder_) s->physicsStep(time_.fixedStep_);
        time_.inPhysicsStep_ = false;
        physicsClock_ -= step;
        ++steps;
    }
    // Past the step bound the backlog is dropped: a stall slows the game, it does not
    // make the next frames run ever more steps.
    if (physicsClock_ >= step) physicsClock_ = std::fmod(physicsClock_, step);
    if (physicsClock_ < 0) physicsClock_ = 0;
    time_.stepFraction_ = static_cast<float>(physicsClock_ / step);
}

void App::runTimersAndRoutines() {
    for (std::size_t i = 0; i < repeaters_.size(); ++i) {
        Repeater& r = *repeaters_[i];
        if (r.cancelled || !r.life->alive || !r.owner->running()) continue;
        if (time_.now_ + 1e-9 < r.next) continue;
        r.next += r.period;
        if (r.period <= 0 || r.next <= time_.now_) r.next = time_.now_ + std::max(0.0f, r.period);
        r.fn();
    }
    eraseIf(repeaters_, [](const std::unique_ptr<Repeater>& r) { return r->cancelled || !r->life->alive; });

    for (std::size_t i = 0; i < routines_.size(); ++i) {
        RoutineEntry& r = *routines_[i];
        if (r.stopped || r.routine.finished() || !r.life->alive) continue;
        if (r.lastResumedFrame == time_.frame_ || !r.owner->running()) continue;
        auto& promise = r.routine.handle().promise();
        if (promise.ready && !promise.ready()) continue;
        resumeRoutine(r);
    }
    eraseIf(routines_, [](const std::unique_ptr<RoutineEntry>& r) {
        return r->stopped || r->routine.finished() || !r->life->alive;
    });
}

void App::resumeRoutine(RoutineEntry& r) {
    auto h = r.routine.handle();
    h.promise().ready = nullptr;
    r.lastResumedFrame = time_.frame_;
    h.resume();
    if (h.promise().failure) {
        try {
            std::rethrow_exception(h.promise().failure);
        } catch (const std::exception& e) {
            log_.error("routine '" + r.name + "' on '" + r.owner->object().path() + "' failed: " + e.what());
        } catch (...) {
            log_.error("routine '" + r.name + "' on '" + r.owner->object().path() + "' failed");
        }
        h.promise().failure = nullptr;
        r.stopped = true;
    }
}

void App::endOfFrame() {
    for (auto& s : serviceOrder_) s->beforeRemovals();
    destroyPending();
    if (!pendingScene_.empty()) {
        std::string name = std::move(pendingScene_);
        pendingScene_.clear();
        inFrame_ = false;
        loadSceneNow(name);
        inFrame_ = true;
    }
    // Drop behaviours whose classes turned out not to have a hook.
    eraseIf(updateList_, [](Behaviour* b) { return !b->hasHook(Behaviour::kUpdate); });
    eraseIf(fixedList_, [](Behaviour* b) { return !b->hasHook(Behaviour::kFixedUpdate); });
    eraseIf(lateList_, [](Behaviour* b) { return !b->hasHook(Behaviour::kLateUpdate); });
}

void App::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    for (const auto& o : objects_)
        for (const auto& c : o->components_)
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->created_ && b->alive() && b->hasHook(Behaviour::kAppQuit))
                b->appQuit();
    for (auto& s : serviceOrder_) s->appQuit();
}

void App::suspend() {
    input_.releaseAll();
    if (suspended_) return;
    suspended_ = true;
    for (auto& s : serviceOrder_) s->appSuspended();
}

void App::resume() {
    if (!suspended_) return;
    suspended_ = false;
    for (auto& s : serviceOrder_) s->appResumed();
}

void App::tap(Object& o) {
    if (!o.alive() || o.removalPending()) return;
    for (const auto& c : o.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->created_ && b->running() && b->hasHook(Behaviour::kTapped))
            b->tapped();
}

bool App::runAfterRenderHooks(Object& camera, RenderTarget& source, RenderTarget& destination) {
    bool took = false;
    for (const auto& c : camera.components_)
        if (auto* b = dynamic_cast<Behaviour*>(c.get());
            b && b->started_ && b->running() && b->hasHook(Behaviour::kAfterRender)) {
            b->afterRender(source, destination);
            if (b->hasHook(Behaviour::kAfterRender)) took = true;
        }
    return took;
}

// ---------------------------------------------------------------- routines and timers

void App::startRoutine(Behaviour& owner, Routine routine, std::string name) {
    if (!routine.valid() || !owner.alive()) return;
    auto entry = std::make_unique<RoutineEntry>();
    entry->routine = std::move(routine);
    entry->owner = &owner;
    entry->life = owner.life();
    entry->name = std::move(name);
    entry->routine.handle().promise().clock = &time_;
    RoutineEntry& r = *entry;
    routines_.push_back(std::move(entry));
    // Like any call, a routine runs at once up to its first wait.
    resumeRoutine(r);
}

bool App::startRoutine(Behaviour& owner, std::string_view name) {
    const ClassInfo* info = owner.classInfo();
    const RoutineDesc* d = info ? info->table.routine(name) : nullptr;
    if (!d) {
        log_.error("no routine '" + std::string(name) + "' on " + owner.object().path());
        return false;
    }
    startRoutine(owner, d->make(owner), std::string(name));
    return true;
}

void App::stopRoutines(Behaviour& owner, std::string_view name) {
    for (auto& r : routines_)
        if (r->owner == &owner && r->life->alive && (name.empty() || r->name == name)) r->stopped = true;
}

bool App::repeat(Behaviour& owner, std::string_view name, float delay, float period) {
    const ClassInfo* info = owner.classInfo();
    const HandlerDesc* h = info ? info->table.handler(name) : nullptr;
    if (!h) {
        log_.error("no operation '" + std::string(name) + "' on " + owner.object().path() + " to repeat");
        return false;
    }
    Behaviour* b = &owner;
    auto call = h->call;
    repeat(owner, [b, call] { call(*b); }, delay, period, std::string(name));
    return true;
}

void App::repeat(Behaviour& owner, std::function<void()> fn, float delay, float period, std::string name) {
    auto r = std::make_unique<Repeater>();
    r->owner = &owner;
    r->life = owner.life();
    r->fn = std::move(fn);
    r->next = time_.now_ + std::max(0.0f, delay);
    r->period = period;
    r->name = std::move(name);
    repeaters_.push_back(std::move(r));
}

void App::cancelRepeats(Behaviour& owner, std::string_view name) {
    for (auto& r : repeaters_)
        if (r->owner == &owner && (name.empty() || r->name == name)) r->cancelled = true;
}

// ---------------------------------------------------------------- behaviours

void Behaviour::onRunningChanged(bool running) {
    if (!created_) return;
    if (running) {
        if (hasHook(kEnabled)) enabled();
    } else if (hasHook(kDisabled)) {
        disabled();
    }
}

}  // namespace host
