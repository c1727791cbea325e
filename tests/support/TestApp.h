#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/core/App.h"
#include "host/core/Behaviour.h"
#include "host/data/SceneData.h"

namespace testing_support {

// A fresh app for one test: headless, fixed frame and physics times, a seeded random
// source, the log in memory, a temporary profile folder, and the real scene data (or
// scenes and templates given as JSON text).
class TestApp {
public:
    struct Options {
        float frameTime = 1.0f / 60.0f;
        float physicsStep = 0.02f;
        std::uint64_t seed = 1;
        // Read the game's own assets folder (true) or only in-memory data (false).
        bool gameAssets = true;
        std::vector<std::string> extraAssetRoots;
        // Further classes for the test's own behaviours.
        std::function<void(host::ClassRegistry&)> registerClasses;
        // Called after the app is made, before any scene loads (services for the test).
        std::function<void(host::App&)> setup;
        // A given profile folder, kept afterwards, instead of a fresh temporary one (tests
        // of what survives a restart).
        std::string dataDir;
        // Install every service of the real program (headless): physics, drawing, sound,
        // the store, ... as the game runs with them.
        bool services = false;
    };

    TestApp();
    explicit TestApp(Options options);
    ~TestApp();

    host::App& app() { return *app_; }
    host::Log& log() { return app_->log(); }
    host::Random& random() { return app_->random(); }
    host::Input& input() { return app_->input(); }
    const std::string& dataDir() const { return dataDir_; }

    // Loads a scene given as JSON text (now, not at the end of a frame).
    bool loadSceneText(std::string_view json, std::string_view name = "TestScene");
    bool loadScene(std::string_view name) { return app_->loadSceneNow(name); }
    void putTemplate(std::string name, std::string json);

    void step(int frames = 1);
    // Runs frames until at least `seconds` of frame time have passed.
    void stepSeconds(float seconds);

    host::Object* path(std::string_view p) const { return app_->findPath(p); }
    template <class T>
    T* component(std::string_view p) const {
        host::Object* o = path(p);
        return o ? o->get<T>() : nullptr;
    }
    std::vector<std::string> errors() const;
    // The objects with this name that are not on their way out, in the order they were made.
    std::vector<host::Object*> named(std::string_view name) const;

private:
    Options options_;
    std::string dataDir_;
    bool ownsDataDir_ = false;
    std::unique_ptr<host::App> app_;
};

// Lines of the log in order, for comparing sequences.
std::vector<std::string> logTexts(const host::Log& log);

}  // namespace testing_support
