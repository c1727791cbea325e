#pragma once
#include <string>

#include "host/ads/AdState.h"

namespace host {

class GameTime;

// What a provider reports to the ad service. A provider may call these from any thread (a
// phone's ad library answers on its own); the service hands them to the game on the game
// thread at the start of the next frame.
class AdEvents {
public:
    virtual ~AdEvents() = default;
    virtual void adLoaded(const std::string& unit) = 0;
    virtual void adFailedToLoad(const std::string& unit, const std::string& message) = 0;
    virtual void adFinished(const std::string& unit, AdState state, const std::string& message) = 0;
};

// The thin edge to whatever really shows ads: the desktop's stand-in, or an Android build's
// ad library behind a JNI bridge.
class AdProvider {
public:
    virtual ~AdProvider() = default;
    virtual void initialise(const std::string& gameId, bool testMode, AdEvents& events) = 0;
    // Fetches an ad of the unit; ends with adLoaded or adFailedToLoad.
    virtual void load(const std::string& unit) = 0;
    // Shows the loaded ad of the unit; ends with adFinished.
    virtual void show(const std::string& unit) = 0;
    // Once a frame on the game thread, for providers that live in the game's own frame.
    virtual void frame(const GameTime& time) { (void)time; }
};

}  // namespace host
