#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ads/Ads.h"
#include "host/ads/HeadlessAdPresenter.h"
#include "host/ads/StandInAdProvider.h"
#include "host/ui/Button.h"
#include "player/PlayerController.h"
#include "player/ReviveButton.h"
#include "support/TestApp.h"

using host::Ads;
using host::HeadlessAdPresenter;
using host::StandInAdProvider;
using player::PlayerController;
using testing_support::TestApp;

namespace {

constexpr const char* kRevive = "EndScreen/Panel/Revive";

struct AdSetup {
    bool fail = false;
    HeadlessAdPresenter::Viewer viewer = HeadlessAdPresenter::Viewer::WatchesToTheEnd;
};

// The game's end screen, shown, with the host's ad service on its stand-in provider: an
// ad loads in half a second and runs two seconds (0.1 s frames).
struct EndScreen {
    TestApp t;

    explicit EndScreen(AdSetup s = {}) : t(options(s)) {
        if (!t.loadSceneText(R"({"objects": [{"template": "end_screen", "active": true}]})"))
            ADD_FAILURE() << testing::PrintToString(t.errors());
    }
    static TestApp::Options options(AdSetup s) {
        TestApp::Options o;
        o.frameTime = 0.1f;
        o.setup = [s](host::App& app) {
            StandInAdProvider::Options stand{0.5f, 2.0f, s.fail};
            auto presenter = std::make_unique<HeadlessAdPresenter>(true, s.viewer);
            app.addService<Ads>(app, std::make_unique<StandInAdProvider>(stand, std::move(presenter)))
                .initialise("test-game", true);
        };
        return o;
    }
    host::Button& button() { return *t.component<host::Button>(kRevive); }
    Ads& ads() { return *t.app().service<Ads>(); }
    // Runs a frame, then on until the button can be pressed, at most `frames` frames.
    bool untilPressable(int frames) {
        t.step();
        for (int i = 1; i < frames && !button().interactable(); ++i) t.step();
        return button().interactable();
    }
};

}  // namespace

TEST(ReviveButton, OffersTheAdOnlyWhileOneIsLoadedAndAWatchedAdRevives) {
    EndScreen s;
    s.t.step();
    EXPECT_FALSE(s.button().interactable()) << "no ad yet";
    ASSERT_TRUE(s.untilPressable(10));
    EXPECT_TRUE(s.ads().isLoaded(player::ReviveButton::kUnit));

    s.button().press();
    EXPECT_FALSE(s.button().interactable()) << "the ad is spent as it shows";
    s.t.step(10);
    EXPECT_FALSE(PlayerController::NoDmgTrue) << "still watching";
    s.t.step(15);
    EXPECT_TRUE(PlayerController::NoDmgTrue);
    // The next ad is asked for at once.
    EXPECT_TRUE(s.untilPressable(10));
}

TEST(ReviveButton, ASkippedOrFailedAdChangesNothing) {
    struct Case {
        const char* what;
        AdSetup setup;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"skipped", {false, HeadlessAdPresenter::Viewer::Skips}, true},
        {"no ads to be had", {true, HeadlessAdPresenter::Viewer::WatchesToTheEnd}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EndScreen s(c.setup);
        EXPECT_EQ(s.untilPressable(10), c.loads);
        s.button().press();  // a button that cannot be pressed calls nothing
        s.t.step(30);
        EXPECT_FALSE(PlayerController::NoDmgTrue);
        EXPECT_EQ(s.untilPressable(10), c.loads) << "asks again";
    }
}

TEST(ReviveButton, OnlyACompletedAdOfItsOwnUnitRevives) {
    EndScreen s;
    s.t.step();                                    // the button asks for its ad
    s.ads().show(player::ReviveButton::kUnit);     // none loaded yet: it ends "failed"
    s.ads().load("Interstitial_Android");
    s.t.step(8);
    EXPECT_FALSE(PlayerController::NoDmgTrue);
    ASSERT_TRUE(s.ads().isLoaded("Interstitial_Android"));
    s.ads().show("Interstitial_Android");
    s.t.step(30);
    EXPECT_FALSE(PlayerController::NoDmgTrue) << "another unit's ad watched to the end";
    EXPECT_TRUE(s.untilPressable(10)) << "its own ad was asked for again after the failure";
}
