#pragma once
#include <string>

#include "host/core/Object.h"
#include "host/core/Service.h"

namespace host {

class App;

// While the app is in the background (its window lost the focus, a phone sent it away) the
// game stands still and is silent; this puts a notice over every canvas so that the player
// sees why and how to go on, and takes it down when the app comes back. The notice is a
// template (`paused_notice` in the game's data); a game without one shows nothing.
class PausedNotice : public Service {
public:
    explicit PausedNotice(App& app, std::string noticeTemplate = "paused_notice")
        : app_(app), template_(std::move(noticeTemplate)) {}

    void appSuspended() override;
    void appResumed() override;

    Object* notice() const { return notice_.get(); }

private:
    App& app_;
    std::string template_;
    ObjectRef notice_;
};

}  // namespace host
