#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "host/core/Assets.h"
#include "host/core/ClassRegistry.h"
#include "host/core/DebugLines.h"
#include "host/core/FrameHooks.h"
#include "host/core/GameTime.h"
#include "host/core/Input.h"
#include "host/core/Layers.h"
#include "host/core/Log.h"
#include "host/core/Object.h"
#include "host/core/ObjectRegistry.h"
#include "host/core/Random.h"
#include "host/core/Routine.h"
#include "host/core/Scheduler.h"
#include "host/core/Service.h"
#include "host/core/Settings.h"

namespace host {

class Behaviour;
class InputJournal;
class RenderTarget;
class SceneSource;

struct AppOptions {
    // Where scenes, templates, maps, art and sounds are read from, in order.
    std::vector<std::string> assetRoots{"assets"};
    // The profile folder (store, logs, settings override); empty means none.
    std::string dataDir;
    std::uint64_t seed = 1;
    // Adds the game's classes (and the host's) to the registry. Their class-wide fields
    // are put back to their first values as the app starts.
    std::function<void(ClassRegistry&)> registerClasses;
    // Physics step in seconds when no setting gives one.
    float physicsStep = 0.02f;
    // A slow frame runs at most this many physics steps: the game slows down instead of
    // spiralling into ever longer frames.
    int maxPhysicsStepsPerFrame = 5;
    bool headless = true;
    // The newest lines the log keeps in memory: enough to look back over a few seconds of
    // play, little enough for a phone. Tests, which read whole runs, keep many more.
    std::size_t logLines = 2000;
};

// One running game: the objects of the current scene (and those kept across loads), the
// frame loop in the order the game relies on, and the host services. The scenes come
// from a SceneSource that the data module installs (installData) as the app is made.
//
// A frame, in order: created hooks of objects made since the last frame; first-frame
// hooks; queued taps and button presses; zero or more physics steps (each: physics-step
// hooks, then the world step and its contact and trigger hooks); frame hooks; repeating
// timers and routines; late-frame hooks; drawing with the after-render hooks; then
// removals take effect, then a requested scene load happens.
class App {
public:
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    const AppOptions& options() const { return options_; }
    Log& log() { return log_; }
    Random& random() { return random_; }
    // A second source, seeded from the same seed, for choices that change only what is
    // heard or seen (the next music clip). Those choices may come at moments the
    // simulation does not fix (a clip ends by the real clock), so they must not take
    // draws from the simulation's own source.
    Random& presentationRandom() { return presentationRandom_; }
    GameTime& time() { return time_; }
    const GameTime& time() const { return time_; }
    Input& input() { return input_; }
    Layers& layers() { return layers_; }
    Settings& settings() { return settings_; }
    Assets& assets() { return assets_; }
    ClassRegistry& classes() { return classes_; }
    DebugLines& debugLines() { return debugLines_; }

    // ---- objects
    Object& createObject(std::string name = "Object", Object* parent = nullptr) {
        return objects_.create(std::move(name), parent);
    }
    // Makes the template's objects at `position` with no rotation, named as the template's
    // root. Null (and a logged error) when the template is missing or broken.
    Object* instantiate(const TemplateRef& ref, Vec3 position, Object* parent = nullptr);
    Object* instantiate(std::string_view templateName, Vec3 position, Object* parent = nullptr);
    // Takes effect at the end of the frame, for the object and everything below it.
    void remove(Object& o) { objects_.requestRemoval(o); }
    // The first active object with the tag, in creation order.
    Object* findWithTag(std::string_view tag) const { return objects_.findWithTag(tag); }
    std::vector<Object*> findAllWithTag(std::string_view tag) const { return objects_.findAllWithTag(tag); }
    // The first active object with the name.
    Object* find(std::string_view name) const { return objects_.find(name); }
    // By names from a root down ("Canvas/Hud/Heart1"), active or not.
    Object* findPath(std::string_view path) const { return objects_.findPath(path); }
    std::vector<Object*> roots() const { return objects_.roots(); }
    std::size_t objectCount() const { return objects_.count(); }
    template <class F>
    void forEachObject(F&& f) const {
        for (const auto& o : objects_.all()) f(*o);
    }

    // ---- scenes
    // Gives the app its scenes and templates (the data module's installData does this).
    void setSceneSource(SceneSource* source) { scenes_ = source; }
    // Loads at the end of this frame. Returns false at once for an unknown scene name.
    bool loadScene(std::string_view name);
    // Loads now (start-up, tests). On a data error logs it, keeps the current scene and
    // returns false.
    bool loadSceneNow(std::string_view name);
    // A scene given as JSON text (tests, tools); `label` names it in messages.
    bool loadSceneFromText(std::string_view json, std::string_view label);
    const std::string& sceneName() const { return sceneName_; }
    // Position of the active scene in the build order, -1 when not in it.
    int sceneBuildIndex() const;
    // Name of the scene at a build position, empty when out of range.
    std::string sceneNameAt(int index) const;
    const std::vector<std::string>& buildOrder() const;

    // ---- frames
    // One frame of `unscaledDelta` seconds of real time.
    void runFrame(float unscaledDelta);
    std::uint64_t frameCount() const { return time_.frame(); }
    // Overrides the physics step that the settings gave.
    void setPhysicsStep(float seconds) { time_.fixedStep_ = seconds > 0.0005f ? seconds : 0.02f; }
    void setMaxPhysicsStepsPerFrame(int steps) { options_.maxPhysicsStepsPerFrame = steps < 1 ? 1 : steps; }
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // The app quits: app-quit hooks, then the services save. Runs once.
    void shutdown();
    // Going to the background (or losing the focus): held input is released, the services
    // save now, and until resume() frames carry no time, so the game stands still.
    void suspend();
    void resume();
    bool suspended() const { return suspended_; }

    // Runs `action` in the next frame's input phase (after the first-frame hooks). UI
    // events, scripts and controllers deliver taps and presses this way.
    void queueInput(std::function<void()> action) { inputQueue_.push_back(std::move(action)); }
    // A tap or click on an object: its behaviours' tapped hooks.
    void tap(Object& o);

    // ---- the input journal (the run recorder)
    // Hears the inputs of every frame as script lines: keys as they arrive, and the presses
    // and taps that pointers, fingers, controllers and scripts make in the input phase.
    // What game code does in its own hooks is not input and is not heard.
    void setInputJournal(InputJournal* journal);
    InputJournal* inputJournal() const { return journal_; }
    // Tells the journal of one input; ignored outside the input phase and while muted.
    void noteInput(std::string line);
    // While one lives, nothing is noted: a press that follows from a key (which is
    // noted itself), or a handler's own presses inside a noted one.
    class InputMute {
    public:
        explicit InputMute(App& app) : app_(app) { ++app_.inputMutes_; }
        ~InputMute() { --app_.inputMutes_; }
        InputMute(const InputMute&) = delete;
        InputMute& operator=(const InputMute&) = delete;

    private:
        App& app_;
    };

    // Puts back everything between frames that a run's simulation reads and that would
    // otherwise carry over from the scenes before: the random sources (from `seed`), the
    // game clock and the physics step's backlog, the time scale, held input, and each
    // service's own (Service::simulationRestarted). Timers keep their remaining time.
    void restartSimulation(std::uint64_t seed);

    // ---- services
    // A service by its class, or by an interface it was exposed as; null when absent.
    template <class S>
    S* service() const {
        auto it = services_.find(std::type_index(typeid(S)));
        return it == services_.end() ? nullptr : static_cast<S*>(it->second);
    }
    // Services take part in the frame in the order they were added.
    template <class S, class... Args>
    S& addService(Args&&... args) {
        auto s = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *s;
        services_[std::type_index(typeid(S))] = static_cast<void*>(&ref);
        serviceOrder_.push_back(std::move(s));
        return ref;
    }
    // Makes `impl` findable as service<I>() too (for example the drawing service as the
    // thing that takes screenshots).
    template <class I>
    void exposeService(I& impl) {
        services_[std::type_index(typeid(I))] = static_cast<void*>(&impl);
    }
    // Runs the after-render hooks of the behaviours on `camera`'s object (draw service).
    // Returns false when none took the frame.
    bool runAfterRenderHooks(Object& camera, RenderTarget& source, RenderTarget& destination);

    // ---- routines and timers
    // Starts a routine owned by `owner`: it runs at once up to its first wait, then once a
    // frame, and ends with its owner's object or scene.
    void startRoutine(Behaviour& owner, Routine routine, std::string name = {});
    // Starts the routine that owner's class lists under `name`; false if there is none.
    bool startRoutine(Behaviour& owner, std::string_view name);
    void stopRoutines(Behaviour& owner, std::string_view name = {}) { scheduler_.stop(owner, name); }
    std::size_t routineCount() const { return scheduler_.routineCount(); }
    // Calls the handler `name` of owner's class after `delay` seconds of game time and then
    // every `period` seconds, for as long as the object lives. A delay of 0 calls it in the
    // current frame's timer step.
    bool repeat(Behaviour& owner, std::string_view name, float delay, float period);
    void repeat(Behaviour& owner, std::function<void()> fn, float delay, float period, std::string name = {}) {
        scheduler_.repeat(owner, std::move(fn), delay, period, std::move(name));
    }
    void cancelRepeats(Behaviour& owner, std::string_view name = {}) { scheduler_.cancelRepeats(owner, name); }

private:
    friend class Object;
    friend class SceneBuilder;

    // Objects and their components, as they are made, named, tagged and removed.
    void onComponentAdded(Component& c);
    ObjectRegistry& objectRegistry() { return objects_; }
    // Destroys whole subtrees now (a scene change, a build thrown away).
    void destroyNow(std::vector<Object*> doomed);
    void forgetTheDead();

    void runPhysicsSteps();
    void endOfFrame();
    bool enterScene(const std::string& name);

    AppOptions options_;
    Log log_;
    Random random_;
    Random presentationRandom_;
    GameTime time_;
    Input input_;
    Layers layers_;
    Settings settings_;
    Assets assets_;
    ClassRegistry classes_;
    DebugLines debugLines_;

    ObjectRegistry objects_{*this};
    FrameHooks hooks_;
    Scheduler scheduler_{time_, log_};
    std::vector<std::function<void()>> inputQueue_;
    std::vector<std::function<void()>> runningInput_;

    SceneSource* scenes_ = nullptr;
    std::string sceneName_;
    std::string pendingScene_;
    bool quitRequested_ = false;
    bool inFrame_ = false;
    bool suspended_ = false;
    bool shutDown_ = false;
    bool inInputPhase_ = false;
    int inputMutes_ = 0;
    InputJournal* journal_ = nullptr;
    double physicsClock_ = 0;

    std::unordered_map<std::type_index, void*> services_;
    std::vector<std::unique_ptr<Service>> serviceOrder_;
};

}  // namespace host
