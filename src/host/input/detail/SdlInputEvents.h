#pragma once
#include <map>

#include "host/core/Service.h"
#include "host/ui/Ui.h"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace host {

class App;
class InputRouter;

// Turns SDL's events into the router's pointers, fingers, wheel and controllers, and the
// focused text field's typing. Host-internal; tests hand it synthetic events.
class SdlInputEvents : public Service, public TextEntryDevice {
public:
    struct Options {
        // The mouse acts as a finger (SDL's mouse-to-touch events), to try touch on a desktop.
        bool mouseAsTouch = false;
        // A window is there: text entry and controllers use the real SDL subsystems.
        bool windowed = false;
    };
    SdlInputEvents(App& app, InputRouter& router, Options options);
    ~SdlInputEvents() override;

    // True when the event was used up (the window's own handling must not see it).
    bool handle(const SDL_Event& e);

    void startTextEntry(Rect screenArea) override;
    void stopTextEntry() override;

private:
    Vec2 fingerPoint(float nx, float ny) const;
    bool textKey(const SDL_Event& e);

    App& app_;
    InputRouter& router_;
    Options options_;
    std::map<int, SDL_GameController*> open_;
};

}  // namespace host
