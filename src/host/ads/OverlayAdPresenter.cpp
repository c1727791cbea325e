/*
 * Runs an ad as an instantiated template object, polling its skip flag and a real-time deadline
 * once a frame.
 */
#include "host/ads/OverlayAdPresenter.h"

#include <cmath>

#include "host/ads/AdOverlay.h"
#include "host/core/App.h"

namespace host {

void OverlayAdPresenter::open(const std::string& unit, float seconds) {
    close();
    endsAt_ = app_.time().realNow() + seconds;
    Object* o = app_.instantiate(template_, {0, 0, 0});
    if (!o) {
        app_.log().warning("ad overlay '" + template_ + "' could not be shown for " + unit);
        // overlay_ stays empty, so the next frame answers Skipped and the ad still comes to an
        // end.
        return;
    }
    o->keepOnSceneLoad();
    overlay_ = o;
}

AdViewing OverlayAdPresenter::frame(const GameTime& time) {
    Object* o = overlay_.get();
    // Without its screen nobody can watch the ad to its end.
    if (!o || o->removalPending()) return AdViewing::Skipped;
    auto* overlay = o->get<AdOverlay>();
    // Tested before the deadline, so a skip seen in the last frame still counts as skipped.
    if (overlay && overlay->skipped()) return AdViewing::Skipped;
    double left = endsAt_ - time.realNow();
    if (left <= 0) return AdViewing::Watched;
    // Rounded up: 4.2 seconds left reads 5, and 0 is not shown while the ad runs.
    if (overlay && overlay->Countdown)
        overlay->Countdown->setText("Reward in " + std::to_string(static_cast<int>(std::ceil(left))));
    return AdViewing::Watching;
}

void OverlayAdPresenter::close() {
    if (Object* o = overlay_.get(); o && !o->removalPending()) app_.remove(*o);
    overlay_.reset();
}

}  // namespace host
