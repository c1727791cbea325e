#include "player/ReviveButton.h"

#include "player/PlayerController.h"

namespace player {

void ReviveButton::created() {
    if (!AdButton) AdButton = getComponent<host::Button>();
    if (host::Ads* a = ads())
        a->addListener([this](const std::string& unit, host::AdState state) { adFinished(unit, state); }, this);
    // Before the end screen is first drawn, so the button never looks pressable too early.
    refresh();
}

void ReviveButton::update() { refresh(); }

void ReviveButton::refresh() {
    host::Ads* a = ads();
    bool loaded = a && a->isLoaded(kUnit);
    if (host::Button* b = AdButton.get()) b->setInteractable(loaded);
    if (!a || loaded) return;
    sinceAsked_ += time().unscaledDelta();
    if (asked_ && sinceAsked_ < RetrySeconds) return;
    a->load(kUnit);
    asked_ = true;
    sinceAsked_ = 0;
}

void ReviveButton::ShowAd() {
    host::Ads* a = ads();
    if (!a || !a->isLoaded(kUnit)) return;
    a->show(kUnit);
    if (host::Button* b = AdButton.get()) b->setInteractable(false);
}

void ReviveButton::adFinished(const std::string& unit, host::AdState state) {
    if (unit != kUnit) return;
    // Whatever the viewer did, this ad is spent: ask for the next one at once.
    asked_ = false;
    if (state == host::AdState::Completed) PlayerController::NoDmgTrue = true;
}

}  // namespace player
