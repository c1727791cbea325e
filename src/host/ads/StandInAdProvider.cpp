/*
 * Imitates an ad library with timers that run in the game's own frame. load starts a timer in
 * loading_, frame moves the unit to loaded_ when it runs out, show moves it on to showing_ and
 * opens the presenter, and frame then polls the presenter until the ad ends. An empty showing_
 * means that no ad is on. Until initialise has supplied the event receiver, load, show and frame
 * do nothing.
 */
#include "host/ads/StandInAdProvider.h"

#include <vector>

#include "host/core/GameTime.h"
#include "host/core/Settings.h"

namespace host {

StandInAdProvider::StandInAdProvider(Options options, std::unique_ptr<AdPresenter> presenter)
    : options_(options), presenter_(std::move(presenter)) {}

StandInAdProvider::Options StandInAdProvider::optionsFrom(const Settings& settings) {
    Options o;
    o.loadSeconds = static_cast<float>(settings.number("ads.standIn.loadSeconds", o.loadSeconds));
    o.showSeconds = static_cast<float>(settings.number("ads.standIn.showSeconds", o.showSeconds));
    o.fail = settings.flag("ads.standIn.fail", o.fail);
    return o;
}

void StandInAdProvider::setPresenter(std::unique_ptr<AdPresenter> presenter) {
    if (presenter_ && !showing_.empty()) presenter_->close();
    presenter_ = std::move(presenter);
    // An ad already showing moves to the new presenter with the full showSeconds, so its countdown
    // starts again.
    if (presenter_ && !showing_.empty()) presenter_->open(showing_, options_.showSeconds);
}

void StandInAdProvider::initialise(const std::string& gameId, bool testMode, AdEvents& events) {
    (void)gameId;
    (void)testMode;
    events_ = &events;
}

void StandInAdProvider::load(const std::string& unit) {
    if (!events_) return;
    // A unit already fetched or on its way gets no second timer and no second report. This also
    // covers a unit that is loaded here while its report still waits in the service's queue.
    if (loaded_.count(unit) || loading_.count(unit)) return;
    loading_[unit] = options_.loadSeconds;
}

void StandInAdProvider::show(const std::string& unit) {
    if (!events_) return;
    if (options_.fail) {
        events_->adFinished(unit, AdState::Failed, "the stand-in ads are set to fail (ads.standIn.fail)");
        return;
    }
    if (!showing_.empty()) {
        events_->adFinished(unit, AdState::Failed, "another ad is showing");
        return;
    }
    if (!loaded_.erase(unit)) {
        events_->adFinished(unit, AdState::Failed, "no ad of this unit is loaded");
        return;
    }
    if (!presenter_) {
        events_->adFinished(unit, AdState::Failed, "nothing can show the ad");
        return;
    }
    showing_ = unit;
    presenter_->open(unit, options_.showSeconds);
}

void StandInAdProvider::frame(const GameTime& time) {
    if (!events_) return;
    // Loading goes on while the game is paused, as a real download would.
    std::vector<std::string> ready;
    // With loadSeconds 1 and frames of 0.25 s the unit is ready on the fourth frame. Finished
    // units are collected first because erasing from the map inside this loop would invalidate its
    // iterator.
    for (auto& [unit, left] : loading_) {
        left -= time.unscaledDelta();
        if (left <= 0) ready.push_back(unit);
    }
    for (const auto& unit : ready) {
        loading_.erase(unit);
        if (options_.fail) {
            events_->adFailedToLoad(unit, "the stand-in ads are set to fail (ads.standIn.fail)");
        } else {
            loaded_.insert(unit);
            events_->adLoaded(unit);
        }
    }
    if (showing_.empty() || !presenter_) return;
    AdViewing v = presenter_->frame(time);
    if (v == AdViewing::Watching) return;
    presenter_->close();
    // A moved-from string need not be empty, hence the explicit clear. It comes before the report,
    // so a receiver that asks for the next ad at once does not find this one still showing.
    std::string unit = std::move(showing_);
    showing_.clear();
    events_->adFinished(unit, v == AdViewing::Watched ? AdState::Completed : AdState::Skipped, {});
}

}  // namespace host
