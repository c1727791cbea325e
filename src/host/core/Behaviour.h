#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "host/core/App.h"
#include "host/core/Object.h"

namespace host {

class RenderTarget;

// What a contact hook learns about the other object.
struct Contact {
    Object& other;
    Vec2 point{};
    Vec2 normal{};
};

// Base of every game behaviour. Override the hooks a class needs (they are public, and
// the base versions do nothing). Which hooks a class overrides is read off its
// declaration when it is registered, so the frame loop only visits behaviours that have
// a hook, and calling a base version changes nothing.
class Behaviour : public Component {
public:
    // Once, at the start of the first frame in which the object is active.
    virtual void created() {}
    // After created, and each time the behaviour starts or stops taking part in the game
    // (its object shown or hidden, the behaviour switched on or off).
    virtual void becameEnabled() {}
    virtual void becameDisabled() {}
    // Once, after created, before its first frame hook.
    virtual void start() {}
    virtual void update() {}
    virtual void fixedUpdate() {}
    virtual void lateUpdate() {}
    virtual void contactBegin(const Contact& c) { (void)c; }
    virtual void triggerEnter(Object& other) { (void)other; }
    virtual void triggerStay(Object& other) { (void)other; }
    virtual void triggerExit(Object& other) { (void)other; }
    // The object was tapped or clicked.
    virtual void tapped() {}
    // After the camera on this object rendered: `source` is what it drew, `destination`
    // where the frame goes.
    virtual void afterRender(RenderTarget& source, RenderTarget& destination) {
        (void)source;
        (void)destination;
    }
    virtual void appQuit() {}
    // The app lost the focus or went to the background, where a phone may end it without
    // a quit: save what must not be lost. The services commit right after.
    virtual void appSuspended() {}

    enum Hook : std::uint32_t {
        kCreated = 1u << 0, kEnabled = 1u << 1, kDisabled = 1u << 2, kStart = 1u << 3,
        kUpdate = 1u << 4, kFixedUpdate = 1u << 5, kLateUpdate = 1u << 6, kContactBegin = 1u << 7,
        kTriggerEnter = 1u << 8, kTriggerStay = 1u << 9, kTriggerExit = 1u << 10, kTapped = 1u << 11,
        kAfterRender = 1u << 12, kAppQuit = 1u << 13, kAppSuspended = 1u << 14,
    };
    // Whether the behaviour's class overrides this hook.
    bool hasHook(Hook h) const;
    bool wasCreated() const { return created_; }
    bool wasStarted() const { return started_; }

    void onRunningChanged(bool running) override;

    // Routines and repeating timers owned by this behaviour (they end with its object).
    void startRoutine(Routine r, std::string name = {}) { app().startRoutine(*this, std::move(r), std::move(name)); }
    bool startRoutine(std::string_view name) { return app().startRoutine(*this, name); }
    void stopRoutines(std::string_view name = {}) { app().stopRoutines(*this, name); }
    bool repeat(std::string_view handler, float delay, float period) {
        return app().repeat(*this, handler, delay, period);
    }

protected:
    Transform& transform() const { return object().transform(); }
    GameTime& time() const { return app().time(); }
    float deltaTime() const { return app().time().delta(); }
    Random& random() const { return app().random(); }
    Input& input() const { return app().input(); }
    void log(std::string_view text) const { app().log().info(text); }

    Object* findWithTag(std::string_view tag) const { return app().findWithTag(tag); }
    std::vector<Object*> findAllWithTag(std::string_view tag) const { return app().findAllWithTag(tag); }
    Object* find(std::string_view name) const { return app().find(name); }
    Object* create(const TemplateRef& t, Vec3 position) const { return app().instantiate(t, position); }
    void remove(Object& o) const { app().remove(o); }
    void loadScene(std::string_view name) const { app().loadScene(name); }

    template <class T>
    T* getComponent() const {
        return object().get<T>();
    }
    template <class T>
    T* getComponentInChildren() const {
        return object().getInChildren<T>();
    }

private:
    friend class App;
    friend class FrameHooks;
    bool created_ = false;
    bool started_ = false;
};

namespace detail {
// Whether T (or a class between it and Behaviour) declares its own `M`: the member
// pointer's class is then no longer Behaviour.
template <class Pointer>
struct MemberClass;
template <class C, class F>
struct MemberClass<F C::*> {
    using type = C;
};
template <class Pointer>
constexpr bool declaredBelowBehaviour() {
    return !std::is_same_v<typename MemberClass<Pointer>::type, Behaviour>;
}
}  // namespace detail

// The hooks a behaviour class overrides, read off its declaration at compile time.
template <class T>
constexpr std::uint32_t behaviourHooksOf() {
    using detail::declaredBelowBehaviour;
    std::uint32_t h = 0;
    if (declaredBelowBehaviour<decltype(&T::created)>()) h |= Behaviour::kCreated;
    if (declaredBelowBehaviour<decltype(&T::becameEnabled)>()) h |= Behaviour::kEnabled;
    if (declaredBelowBehaviour<decltype(&T::becameDisabled)>()) h |= Behaviour::kDisabled;
    if (declaredBelowBehaviour<decltype(&T::start)>()) h |= Behaviour::kStart;
    if (declaredBelowBehaviour<decltype(&T::update)>()) h |= Behaviour::kUpdate;
    if (declaredBelowBehaviour<decltype(&T::fixedUpdate)>()) h |= Behaviour::kFixedUpdate;
    if (declaredBelowBehaviour<decltype(&T::lateUpdate)>()) h |= Behaviour::kLateUpdate;
    if (declaredBelowBehaviour<decltype(&T::contactBegin)>()) h |= Behaviour::kContactBegin;
    if (declaredBelowBehaviour<decltype(&T::triggerEnter)>()) h |= Behaviour::kTriggerEnter;
    if (declaredBelowBehaviour<decltype(&T::triggerStay)>()) h |= Behaviour::kTriggerStay;
    if (declaredBelowBehaviour<decltype(&T::triggerExit)>()) h |= Behaviour::kTriggerExit;
    if (declaredBelowBehaviour<decltype(&T::tapped)>()) h |= Behaviour::kTapped;
    if (declaredBelowBehaviour<decltype(&T::afterRender)>()) h |= Behaviour::kAfterRender;
    if (declaredBelowBehaviour<decltype(&T::appQuit)>()) h |= Behaviour::kAppQuit;
    if (declaredBelowBehaviour<decltype(&T::appSuspended)>()) h |= Behaviour::kAppSuspended;
    return h;
}

}  // namespace host
