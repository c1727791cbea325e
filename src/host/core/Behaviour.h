#pragma once
#include <cstdint>
#include <string>
#include <string_view>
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

// Base of every game behaviour. Override the hooks a class needs; they are public so
// that any code path can see them, and an override must never call the base version
// (the base versions tell the host that the class has no such hook).
class Behaviour : public Component {
public:
    // Once, at the start of the first frame in which the object is active.
    virtual void created() { skip(kCreated); }
    // After created, and each time the behaviour becomes active again.
    virtual void enabled() { skip(kEnabled); }
    virtual void disabled() { skip(kDisabled); }
    // Once, after created, before its first frame hook.
    virtual void start() { skip(kStart); }
    virtual void update() { skip(kUpdate); }
    virtual void fixedUpdate() { skip(kFixedUpdate); }
    virtual void lateUpdate() { skip(kLateUpdate); }
    virtual void contactBegin(const Contact& c) { (void)c; skip(kContactBegin); }
    virtual void triggerEnter(Object& other) { (void)other; skip(kTriggerEnter); }
    virtual void triggerStay(Object& other) { (void)other; skip(kTriggerStay); }
    virtual void triggerExit(Object& other) { (void)other; skip(kTriggerExit); }
    // The object was tapped or clicked.
    virtual void tapped() { skip(kTapped); }
    // After the camera on this object rendered: `source` is what it drew, `destination`
    // where the frame goes.
    virtual void afterRender(RenderTarget& source, RenderTarget& destination) {
        (void)source;
        (void)destination;
        skip(kAfterRender);
    }
    virtual void appQuit() { skip(kAppQuit); }

    enum Hook : std::uint32_t {
        kCreated = 1u << 0, kEnabled = 1u << 1, kDisabled = 1u << 2, kStart = 1u << 3,
        kUpdate = 1u << 4, kFixedUpdate = 1u << 5, kLateUpdate = 1u << 6, kContactBegin = 1u << 7,
        kTriggerEnter = 1u << 8, kTriggerStay = 1u << 9, kTriggerExit = 1u << 10, kTapped = 1u << 11,
        kAfterRender = 1u << 12, kAppQuit = 1u << 13,
    };
    // Whether the class may have this hook (false once its base version has run).
    bool hasHook(Hook h) const { return (hooks_ & h) != 0; }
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
    void skip(Hook h) { hooks_ &= ~h; }
    std::uint32_t hooks_ = ~0u;
    bool created_ = false;
    bool started_ = false;
};

}  // namespace host
