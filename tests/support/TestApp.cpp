/*
 * Builds a real host::App for a test, from its options, and runs it frame by frame with a fixed
 * frame time. The constructor goes from the data folder and the app's options to the app itself,
 * then its data, its services and the test's own setup. Afterwards a test loads a scene, steps
 * frames and looks at objects or logged errors.
 */
#include "support/TestApp.h"

#include <cstdlib>
#include <filesystem>

#include "game/GameClasses.h"
#include "host/data/SceneData.h"
#include "host/platform/HostSetup.h"
#include "host/platform/RunConfig.h"

namespace testing_support {

TestApp::TestApp() : TestApp(Options{}) {}

TestApp::TestApp(Options options) : options_(std::move(options)) {
    if (!options_.dataDir.empty()) {
        dataDir_ = options_.dataDir;
    } else {
        char pattern[] = "/tmp/pocket-test-XXXXXX";
        if (char* d = mkdtemp(pattern)) dataDir_ = d;
        // Only a folder made here is removed by the destructor; one given in the options stays, so
        // that a later app can open the same data.
        ownsDataDir_ = true;
    }

    host::AppOptions o;
    o.assetRoots.clear();
    if (options_.gameAssets) {
        o.assetRoots.push_back(POCKET_TEST_ASSETS);
        o.assetRoots.push_back(POCKET_GENERATED_ASSETS);
    }
    for (const auto& r : options_.extraAssetRoots) o.assetRoots.push_back(r);
    o.dataDir = dataDir_;
    o.seed = options_.seed;
    o.physicsStep = options_.physicsStep;
    // Tests compare whole runs of lines, so none may drop out of the ring.
    o.logLines = 200000;
    // The lambda holds its own copy, so it does not depend on this object or its options.
    auto extra = options_.registerClasses;
    o.registerClasses = [extra](host::ClassRegistry& r) {
        host::registerHostClasses(r);
        game::registerGameClasses(r);
        if (extra) extra(r);
    };
    app_ = std::make_unique<host::App>(o);
    host::installData(*app_);
    // The game's config may set another step; tests say exactly what they run with.
    app_->setPhysicsStep(options_.physicsStep);
    if (options_.services) {
        host::RunConfig config;
        config.headless = true;
        host::installServices(*app_, config, nullptr);
    }
    // Runs last, so the hook finds the data installed and, if asked for, the services.
    if (options_.setup) options_.setup(*app_);
}

TestApp::~TestApp() {
    // The app goes first, so that nothing in it still uses the folder when that is removed.
    app_.reset();
    std::error_code ec;
    if (ownsDataDir_ && !dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
}

bool TestApp::loadSceneText(std::string_view json, std::string_view name) {
    return app_->loadSceneFromText(json, name);
}

void TestApp::putTemplate(std::string name, std::string json) { host::dataCatalog(*app_).putTemplate(std::move(name), std::move(json)); }

void TestApp::step(int frames) {
    for (int i = 0; i < frames; ++i) app_->runFrame(options_.frameTime);
}

void TestApp::stepSeconds(float seconds) {
    double passed = 0;
    // The small tolerance keeps rounding from adding a frame: 50 frames of 0.02f add up to about
    // 0.99999998, which without it would lead to a 51st for one second. The frame time must be
    // above zero, or the loop would not end.
    while (passed + 1e-6 < seconds) {
        app_->runFrame(options_.frameTime);
        passed += options_.frameTime;
    }
}

std::vector<std::string> TestApp::errors() const {
    std::vector<std::string> out;
    for (const auto& l : app_->log().lines())
        if (l.level == host::LogLevel::Error) out.push_back(l.text);
    return out;
}

std::vector<host::Object*> TestApp::named(std::string_view name) const {
    std::vector<host::Object*> out;
    app_->forEachObject([&](host::Object& o) {
        // Objects waiting for removal can still be visited, so they are left out here.
        if (o.name() == name && !o.removalPending()) out.push_back(&o);
    });
    return out;
}

std::vector<std::string> logTexts(const host::Log& log) { return log.texts(); }

}  // namespace testing_support
