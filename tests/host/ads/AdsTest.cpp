#include <gtest/gtest.h>

#include <thread>

#include "host/ads/Ads.h"
#include "host/ads/HeadlessAdPresenter.h"
#include "host/ads/StandInAdProvider.h"
#include "support/TestApp.h"

using host::Ads;
using host::AdState;
using host::HeadlessAdPresenter;
using host::StandInAdProvider;
using testing_support::TestApp;

namespace {

const std::string kUnit = "Rewarded_Android";

struct Heard {
    std::string unit;
    AdState state;
    std::uint64_t frame;
    bool operator==(const Heard&) const = default;
};

// The defaults describe an ad that loads in 0.5 s, does not fail and is watched to the end with no
// countdown. A test changes just the values it is about.
struct StandInSetup {
    StandInAdProvider::Options options{0.5f, 2.0f, false};
    bool countDown = false;
    HeadlessAdPresenter::Viewer viewer = HeadlessAdPresenter::Viewer::WatchesToTheEnd;
    bool initialise = true;
};

// 0.1 s frames: the stand-in loads in about 5 frames and counts 2 s down in about 20; what
// it reports is heard a frame later.
TestApp::Options adsApp(StandInSetup s) {
    TestApp::Options o;
    o.gameAssets = false;
    o.frameTime = 0.1f;
    // The setup is captured by value because the app runs this function after adsApp has returned,
    // when its parameter is gone.
    o.setup = [s](host::App& app) {
        auto presenter = std::make_unique<HeadlessAdPresenter>(s.countDown, s.viewer);
        auto& ads = app.addService<Ads>(app, std::make_unique<StandInAdProvider>(s.options, std::move(presenter)));
        if (s.initialise) ads.initialise("test-game", true);
    };
    return o;
}

Ads& adsOf(TestApp& t) { return *t.app().service<Ads>(); }

// The listener keeps references to the app and the vector, so both must outlive every step that
// can still deliver a report.
std::vector<Heard>& listen(TestApp& t, std::vector<Heard>& into) {
    adsOf(t).addListener([&t, &into](const std::string& unit, AdState state) {
        into.push_back({unit, state, t.app().frameCount()});
    });
    return into;
}

// Loads, waits until loaded (or `frames` frames), shows, and runs until the ad ends.
void loadAndShow(TestApp& t, int frames = 10) {
    adsOf(t).load(kUnit);
    // When loading fails, isLoaded stays false and the loop runs out; show is called all the same,
    // so the listener still hears how it ended. The 40 frames after it make 4 s, well past a 2 s
    // countdown.
    for (int i = 0; i < frames && !adsOf(t).isLoaded(kUnit); ++i) t.step();
    adsOf(t).show(kUnit);
    t.step(40);
}

}  // namespace

TEST(Ads, AnAdEndsAsTheViewerAndTheSettingDecide) {
    struct Case {
        const char* what;
        StandInSetup setup;
        AdState expected;
    };
    StandInSetup failing;
    failing.options.fail = true;
    StandInSetup skipping;
    skipping.viewer = HeadlessAdPresenter::Viewer::Skips;
    StandInSetup uninitialised;
    uninitialised.initialise = false;
    const std::vector<Case> cases = {
        {"watched", StandInSetup{}, AdState::Completed},
        {"skipped", skipping, AdState::Skipped},
        {"told to fail", failing, AdState::Failed},
        {"not initialised", uninitialised, AdState::Failed},
    };
    for (const auto& c : cases) {
        TestApp t(adsApp(c.setup));
        std::vector<Heard> heard;
        listen(t, heard);
        loadAndShow(t);
        ASSERT_EQ(heard.size(), 1u) << c.what;
        EXPECT_EQ(heard[0].unit, kUnit) << c.what;
        EXPECT_EQ(heard[0].state, c.expected) << c.what;
        EXPECT_FALSE(adsOf(t).isLoaded(kUnit)) << c.what;
        // Failures are only logged, as warnings.
        EXPECT_TRUE(t.errors().empty()) << c.what;
        // A failing case logs two warnings, yet the listener heard a single report above.
        EXPECT_EQ(t.log().countContaining("failed to"), c.expected == AdState::Failed ? 2u : 0u) << c.what;
    }
}

TEST(Ads, LoadingTakesAMomentAndShowingConsumesTheAd) {
    TestApp t(adsApp({}));
    std::vector<Heard> heard;
    listen(t, heard);
    adsOf(t).load(kUnit);
    // Four frames make 0.4 s, short of the 0.5 s load time; four more make 0.8 s, past it.
    t.step(4);
    EXPECT_FALSE(adsOf(t).isLoaded(kUnit));
    t.step(4);
    EXPECT_TRUE(adsOf(t).isLoaded(kUnit));

    std::uint64_t shownIn = t.app().frameCount();
    adsOf(t).show(kUnit);
    EXPECT_TRUE(heard.empty());  // never inside the call that showed it
    // The ad counts as used from the moment show is called, before its end is reported.
    EXPECT_FALSE(adsOf(t).isLoaded(kUnit));
    t.step(3);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_GT(heard[0].frame, shownIn);

    // A second show without a new load fails.
    adsOf(t).show(kUnit);
    t.step();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].state, AdState::Failed);
}

TEST(Ads, TheCountdownRunsOnGameTime) {
    StandInSetup s;
    s.countDown = true;
    TestApp t(adsApp(s));
    std::vector<Heard> heard;
    listen(t, heard);
    adsOf(t).load(kUnit);
    t.step(8);
    ASSERT_TRUE(adsOf(t).isLoaded(kUnit));
    adsOf(t).show(kUnit);
    // The countdown lasts 2 s. These 15 frames use 1.5 s of it, the 30 paused ones would add 3 s
    // if they counted, and the last 8 bring game time to 2.3 s, enough to finish.
    t.step(15);
    EXPECT_TRUE(heard.empty());
    t.app().time().setScale(0);  // a paused game holds the countdown
    t.step(30);
    EXPECT_TRUE(heard.empty());
    t.app().time().setScale(1);
    t.step(8);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].state, AdState::Completed);
}

TEST(Ads, ListenersOfRemovedObjectsAndRemovedListenersHearNothing) {
    struct Reviver : host::Behaviour {
        int heard = 0;
    };
    TestApp t(adsApp({}));
    ASSERT_TRUE(t.loadSceneText(R"({"objects": [{"name": "Player"}, {"name": "Button"}]})"));
    auto& player = t.path("Player")->add<Reviver>();
    auto& button = t.path("Button")->add<Reviver>();
    // The last argument ties the listener to the component, so it goes quiet once Player is
    // removed. Its lambda holds a reference into that component, and a later call would touch a
    // removed object; for the same reason the test never reads player.heard afterwards.
    adsOf(t).addListener([&player](const std::string&, AdState) { ++player.heard; }, &player);
    int buttonId = adsOf(t).addListener([&button](const std::string&, AdState) { ++button.heard; }, &button);
    int plain = 0;
    adsOf(t).addListener([&plain](const std::string&, AdState) { ++plain; });
    adsOf(t).removeListener(buttonId);
    t.app().remove(*t.path("Player"));
    loadAndShow(t);
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(button.heard, 0);
    EXPECT_EQ(t.path("Player"), nullptr);
}

// A phone's ad library reports on its own thread; the game hears it on its own.
TEST(Ads, ReportsFromAnotherThreadReachListenersOnTheGameThread) {
    // Joining each thread means the report has been handed over before load or show returns. If
    // isLoaded is still false right after load, that is because Ads holds the report until the
    // next step, not because the thread was slow. The events pointer is set in initialise, which
    // therefore has to come before load.
    struct ThreadedProvider : host::AdProvider {
        host::AdEvents* events = nullptr;
        void initialise(const std::string&, bool, host::AdEvents& e) override { events = &e; }
        void load(const std::string& unit) override {
            std::thread([this, unit] { events->adLoaded(unit); }).join();
        }
        void show(const std::string& unit) override {
            std::thread([this, unit] { events->adFinished(unit, AdState::Completed, {}); }).join();
        }
    };
    TestApp::Options o;
    o.gameAssets = false;
    o.setup = [](host::App& app) { app.addService<Ads>(app, std::make_unique<ThreadedProvider>()).initialise("g", false); };
    TestApp t(o);
    // A default thread id stands for no thread, so the final comparison also fails if the listener
    // was never called.
    std::thread::id heardOn;
    adsOf(t).addListener([&heardOn](const std::string&, AdState) { heardOn = std::this_thread::get_id(); });
    adsOf(t).load(kUnit);
    EXPECT_FALSE(adsOf(t).isLoaded(kUnit));
    t.step();
    ASSERT_TRUE(adsOf(t).isLoaded(kUnit));
    adsOf(t).show(kUnit);
    t.step();
    EXPECT_EQ(heardOn, std::this_thread::get_id());
}
