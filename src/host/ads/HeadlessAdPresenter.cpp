/*
 * Plays the viewer's part without a screen, from a fixed choice and a counter of seconds.
 */
#include "host/ads/HeadlessAdPresenter.h"

#include "host/core/GameTime.h"

namespace host {

void HeadlessAdPresenter::open(const std::string& unit, float seconds) {
    (void)unit;
    open_ = true;
    // Zero makes the first frame answer Watched; 5 seconds in frames of 0.5 end on the tenth.
    remaining_ = countDown_ ? seconds : 0;
}

AdViewing HeadlessAdPresenter::frame(const GameTime& time) {
    if (viewer_ == Viewer::Skips) return AdViewing::Skipped;
    remaining_ -= time.frameDelta();
    return remaining_ <= 0 ? AdViewing::Watched : AdViewing::Watching;
}

}  // namespace host
