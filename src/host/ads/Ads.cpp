/*
 * Puts a queue between the game and the ad provider: requests go straight to the provider, while
 * reports, including the refusals made here, pass through the inbox and are handed out by
 * frameBegin. A unit enters loaded_ when its Loaded report is delivered and leaves it when show is
 * called. initialise has to come first, since load and show otherwise only queue a failure.
 */
#include "host/ads/Ads.h"

#include <algorithm>

#include "host/core/App.h"

namespace host {

void Ads::Inbox::adLoaded(const std::string& unit) { post({Event::Loaded, unit, AdState::Completed, {}}); }

void Ads::Inbox::adFailedToLoad(const std::string& unit, const std::string& message) {
    post({Event::LoadFailed, unit, AdState::Failed, message});
}

void Ads::Inbox::adFinished(const std::string& unit, AdState state, const std::string& message) {
    post({Event::Finished, unit, state, message});
}

void Ads::Inbox::post(Event e) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(e));
}

// Empties the queue in one swap, so delivery runs without the mutex. A listener that calls show
// may post again, which would deadlock if the lock were still held.
std::vector<Ads::Event> Ads::Inbox::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
}

Ads::Ads(App& app, std::unique_ptr<AdProvider> provider) : app_(app), provider_(std::move(provider)) {}

Ads::~Ads() = default;

// Only the first call takes effect; an empty identifier is warned about but still passed on.
void Ads::initialise(const std::string& gameId, bool testMode) {
    if (initialised_) return;
    if (gameId.empty()) app_.log().warning("ads: no game identifier (setting ads.gameId)");
    provider_->initialise(gameId, testMode, inbox_);
    initialised_ = true;
    app_.log().info(std::string("ads: ready") + (testMode ? " in test mode" : ""));
}

void Ads::load(const std::string& unit) {
    if (!initialised_) {
        inbox_.adFailedToLoad(unit, "the ad service is not initialised");
        return;
    }
    if (loaded_.count(unit)) return;
    provider_->load(unit);
}

void Ads::show(const std::string& unit) {
    if (!initialised_) {
        inbox_.adFinished(unit, AdState::Failed, "the ad service is not initialised");
        return;
    }
    // Erasing is both the test and the use: one load pays for one show.
    if (!loaded_.erase(unit)) {
        inbox_.adFinished(unit, AdState::Failed, "no ad of this unit is loaded");
        return;
    }
    provider_->show(unit);
}

int Ads::addListener(Listener listener, const Component* owner) {
    int id = nextId_++;
    // The life token is kept beside the raw owner pointer so that deliver can check it before
    // touching the owner.
    listeners_.push_back({id, std::move(listener), owner, owner ? owner->life() : nullptr});
    return id;
}

void Ads::removeListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Entry& e) { return e.id == id; }),
                     listeners_.end());
}

void Ads::frameBegin() {
    // What arrived since the last frame is delivered first; what the provider reports now
    // waits for the next frame.
    for (const Event& e : inbox_.take()) deliver(e);
    provider_->frame(app_.time());
}

void Ads::deliver(const Event& e) {
    switch (e.kind) {
        case Event::Loaded:
            loaded_.insert(e.unit);
            app_.log().info("ads: " + e.unit + " loaded");
            return;
        case Event::LoadFailed:
            app_.log().warning("ads: " + e.unit + " failed to load: " + e.message);
            return;
        case Event::Finished:
            break;
    }
    if (e.state == AdState::Failed)
        app_.log().warning("ads: " + e.unit + " failed to show: " + e.message);
    else
        app_.log().info("ads: " + e.unit + " " + std::string(adStateText(e.state)));
    // The token is tested first because owner may dangle once alive is false. Entries without an
    // owner have no token and stay until removeListener.
    auto gone = [](const Entry& l) {
        return l.life && (!l.life->alive || l.owner->object().removalPending());
    };
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), gone), listeners_.end());
    // A listener may add or remove listeners; those added now hear the next ad.
    std::vector<int> ids;
    for (const auto& l : listeners_) ids.push_back(l.id);
    for (int id : ids) {
        auto it = std::find_if(listeners_.begin(), listeners_.end(), [id](const Entry& l) { return l.id == id; });
        if (it == listeners_.end() || gone(*it)) continue;
        // Called through a copy, since a listener that removes itself would otherwise destroy the
        // function while it runs.
        Listener fn = it->fn;
        fn(e.unit, e.state);
    }
}

}  // namespace host
