#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>

#include "host/ads/AdPresenter.h"
#include "host/ads/AdProvider.h"

namespace host {

// The desktop's rewarded ads: nothing is fetched from anywhere. An ad takes a moment of
// real time to "load", then shows through the presenter for a countdown the viewer may
// skip. Told to fail, every load and show fails, as a phone without network would.
class Settings;

class StandInAdProvider : public AdProvider {
public:
    struct Options {
        float loadSeconds = 1;
        float showSeconds = 5;
        bool fail = false;
    };

    StandInAdProvider(Options options, std::unique_ptr<AdPresenter> presenter);
    // From the settings ads.standIn.loadSeconds, ads.standIn.showSeconds, ads.standIn.fail.
    static Options optionsFrom(const Settings& settings);

    // The UI puts its overlay here once it exists.
    void setPresenter(std::unique_ptr<AdPresenter> presenter);
    AdPresenter* presenter() const { return presenter_.get(); }

    void initialise(const std::string& gameId, bool testMode, AdEvents& events) override;
    void load(const std::string& unit) override;
    void show(const std::string& unit) override;
    void frame(const GameTime& time) override;

private:
    Options options_;
    std::unique_ptr<AdPresenter> presenter_;
    AdEvents* events_ = nullptr;
    // Seconds of loading left, by unit.
    std::map<std::string, float> loading_;
    std::set<std::string> loaded_;
    std::string showing_;
};

}  // namespace host
