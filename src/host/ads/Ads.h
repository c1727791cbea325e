#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/ads/AdProvider.h"
#include "host/ads/AdState.h"
#include "host/core/Service.h"

namespace host {

class App;
class Component;
struct LifeToken;

// Rewarded video ads: initialise with the game's identifier and the test-mode flag, load an
// ad of a unit, ask whether one is loaded, show it. When it ends, every listener hears the
// unit and how it ended, on the game thread at the start of a later frame (never inside
// the call that showed it). Failures are logged as warnings and change nothing else.
class Ads : public Service {
public:
    using Listener = std::function<void(const std::string& unit, AdState state)>;

    Ads(App& app, std::unique_ptr<AdProvider> provider);
    ~Ads() override;

    void initialise(const std::string& gameId, bool testMode);
    bool initialised() const { return initialised_; }
    void load(const std::string& unit);
    bool isLoaded(const std::string& unit) const { return loaded_.count(unit) > 0; }
    // A unit without a loaded ad ends at once as "failed".
    void show(const std::string& unit);

    // A listener with an owner is dropped when the owner's object goes (or is being
    // removed). Returns an id for removeListener.
    int addListener(Listener listener, const Component* owner = nullptr);
    void removeListener(int id);

    AdProvider& provider() { return *provider_; }

    void frameBegin() override;

private:
    struct Event {
        enum Kind { Loaded, LoadFailed, Finished } kind;
        std::string unit;
        AdState state = AdState::Failed;
        std::string message;
    };
    // Takes the provider's reports from whatever thread they come on.
    class Inbox : public AdEvents {
    public:
        void adLoaded(const std::string& unit) override;
        void adFailedToLoad(const std::string& unit, const std::string& message) override;
        void adFinished(const std::string& unit, AdState state, const std::string& message) override;
        void post(Event e);
        std::vector<Event> take();

    private:
        std::mutex mutex_;
        std::vector<Event> events_;
    };
    struct Entry {
        int id;
        Listener fn;
        const Component* owner;
        std::shared_ptr<LifeToken> life;
    };

    void deliver(const Event& e);

    App& app_;
    std::unique_ptr<AdProvider> provider_;
    Inbox inbox_;
    bool initialised_ = false;
    std::set<std::string> loaded_;
    std::vector<Entry> listeners_;
    int nextId_ = 1;
};

}  // namespace host
