#pragma once
#include <string>

#include "host/ads/AdPresenter.h"
#include "host/core/Object.h"

namespace host {

class App;

// Shows the stand-in ad in a window: the overlay template over every canvas, counting
// down in real time (the game may be paused meanwhile), with a button to skip. It stays
// across a scene load; if something removes it, the ad counts as skipped.
class OverlayAdPresenter : public AdPresenter {
public:
    explicit OverlayAdPresenter(App& app, std::string overlayTemplate = "ad_overlay")
        : app_(app), template_(std::move(overlayTemplate)) {}

    void open(const std::string& unit, float seconds) override;
    AdViewing frame(const GameTime& time) override;
    void close() override;

private:
    App& app_;
    std::string template_;
    ObjectRef overlay_;
    double endsAt_ = 0;
};

}  // namespace host
