#pragma once

#include "host/ads/Ads.h"
#include "host/core/Behaviour.h"
#include "host/ui/Button.h"

namespace player {

// The end screen's offer of a rewarded ad: its button can be pressed only while an ad is
// loaded, the press (the button's OnClick names ShowAd) shows it, and an ad watched to
// the end revives the player. A skipped or failed ad changes nothing.
class ReviveButton : public host::Behaviour {
public:
    static constexpr const char* kUnit = "Rewarded_Android";

    // The button to enable; the one on this object when the scene names none.
    host::Ref<host::Button> AdButton;
    // How long to wait for an asked-for ad before asking again (a failed load is only
    // logged, so there is nothing else to wait for), in seconds of real time.
    float RetrySeconds = 5;

    static void describe(host::Fields<ReviveButton>& f) {
        f.field("AdButton", &ReviveButton::AdButton);
        f.field("RetrySeconds", &ReviveButton::RetrySeconds);
        f.handler("ShowAd", &ReviveButton::ShowAd);
    }

    void created() override;
    void update() override;

    void ShowAd();

private:
    host::Ads* ads() const { return app().service<host::Ads>(); }
    void adFinished(const std::string& unit, host::AdState state);
    // Enables the button as the ad service says, and asks for an ad when none is loaded.
    void refresh();

    bool asked_ = false;
    float sinceAsked_ = 0;
};

}  // namespace player
