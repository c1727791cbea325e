#pragma once
#include "host/ads/AdPresenter.h"

namespace host {

// Shows nothing. The viewer either watches to the end or skips; with a countdown the end
// comes after the ad's seconds of game time, without one at the ad's first frame.
class HeadlessAdPresenter : public AdPresenter {
public:
    enum class Viewer { WatchesToTheEnd, Skips };

    explicit HeadlessAdPresenter(bool countDown = false, Viewer viewer = Viewer::WatchesToTheEnd)
        : countDown_(countDown), viewer_(viewer) {}

    void open(const std::string& unit, float seconds) override;
    AdViewing frame(const GameTime& time) override;
    void close() override { open_ = false; }

    bool isOpen() const { return open_; }
    float remaining() const { return remaining_; }

private:
    bool countDown_;
    Viewer viewer_;
    bool open_ = false;
    float remaining_ = 0;
};

}  // namespace host
