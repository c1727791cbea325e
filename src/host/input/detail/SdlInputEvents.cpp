/*
 * Turns SDL events into calls on the input router and the focused text field, and switches SDL's
 * text entry on and off for the interface. installInput() makes the router first, then the event
 * object that feeds it, and hooks that object up as the text entry device and, given a window, as
 * its event handler. handle() offers each event to textKey() before anything else, so a focused
 * field gets the keyboard first. Its result says whether the event is used up; false leaves it for
 * others. Open controllers are kept by SDL instance id until they are unplugged or the object
 * goes.
 */
#include "host/input/detail/SdlInputEvents.h"
#include "host/input/InputSetup.h"

#include <SDL.h>

#include "host/core/App.h"
#include "host/input/InputRouter.h"
#include "host/window/detail/NativeWindow.h"
#include "host/ui/detail/TextEngine.h"
#include "host/ui/TextInput.h"

namespace host {

SdlInputEvents::SdlInputEvents(App& app, InputRouter& router, Options options)
    : app_(app), router_(router), options_(options) {
    if (!options_.windowed) return;
    if (options_.mouseAsTouch) SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    // SDL starts with text input on; the keyboard (a phone's, an IME) waits for a field.
    SDL_StopTextInput();
    // A failure is only logged, and construction goes on without controllers.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        app_.log().warning(std::string("game controllers are not available: ") + SDL_GetError());
}

SdlInputEvents::~SdlInputEvents() {
    // The handles are closed while the controller subsystem is still up.
    for (auto& [id, c] : open_) SDL_GameControllerClose(c);
    if (options_.windowed) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// SDL gives finger positions as fractions of the window, the router wants pixels: (0.5, 0.5) on
// 1280 by 720 becomes (640, 360). That size also stands in when there is no Ui.
Vec2 SdlInputEvents::fingerPoint(float nx, float ny) const {
    ScreenSize s = app_.service<Ui>() ? app_.service<Ui>()->screenSize() : ScreenSize{1280, 720};
    return {nx * static_cast<float>(s.width), ny * static_cast<float>(s.height)};
}

void SdlInputEvents::startTextEntry(Rect r) {
    if (!options_.windowed) return;
    PixelRect whole = wholePixels(r);
    SDL_Rect rect{whole.x, whole.y, whole.width, whole.height};
    // Set before text input starts, so that an IME or on-screen keyboard knows where the field is
    // when it opens.
    SDL_SetTextInputRect(&rect);
    SDL_StartTextInput();
}

void SdlInputEvents::stopTextEntry() {
    if (options_.windowed) SDL_StopTextInput();
}

bool SdlInputEvents::textKey(const SDL_Event& e) {
    Ui* ui = app_.service<Ui>();
    TextInput* t = ui ? ui->textFocus() : nullptr;
    if (!t) return false;
    if (e.type == SDL_TEXTINPUT) {
        t->type(e.text.text);
        return true;
    }
    // Key releases are not used up, so a key that was already down when the field took the focus
    // can still be seen going up.
    if (e.type != SDL_KEYDOWN) return false;
    SDL_Keycode k = e.key.keysym.sym;
    bool ctrl = (e.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
    if (k == SDLK_BACKSPACE) {
        t->backspace();
    } else if (k == SDLK_RETURN || k == SDLK_KP_ENTER) {
        t->submitText();
    } else if (k == SDLK_ESCAPE) {
        t->blur();
    } else if (ctrl && k == SDLK_v) {
        // SDL hands out its own copy of the clipboard text, which has to be given back with
        // SDL_free.
        if (char* clip = SDL_GetClipboardText()) {
            t->paste(clip);
            SDL_free(clip);
        }
    }
    // While typing, keys are the field's: "w" must not make the player jump.
    return true;
}

bool SdlInputEvents::handle(const SDL_Event& e) {
    if (textKey(e)) return true;
    switch (e.type) {
    case SDL_RENDER_DEVICE_RESET:
        // A phone's app back from the background: the text textures went with the device.
        // The drawing service hears this too, so it is not used up here.
        if (Ui* ui = app_.service<Ui>()) ui->text().dropTextures();
        return false;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL can make touches out of mouse events. Without mouseAsTouch they are dropped here, as
        // the mouse is followed by itself; with it they are kept and the mouse cases below use up
        // the originals, so one click never counts twice.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID && !options_.mouseAsTouch) return true;
        Vec2 p = fingerPoint(e.tfinger.x, e.tfinger.y);
        if (e.type == SDL_FINGERDOWN) router_.touchDown(e.tfinger.fingerId, p);
        else if (e.type == SDL_FINGERMOTION) router_.touchMove(e.tfinger.fingerId, p);
        else router_.touchUp(e.tfinger.fingerId, p);
        return true;
    }
    case SDL_MOUSEMOTION:
        // Mouse events that SDL makes from touches: the fingers are followed already.
        return e.motion.which == SDL_TOUCH_MOUSEID || options_.mouseAsTouch;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        return e.button.which == SDL_TOUCH_MOUSEID || options_.mouseAsTouch;
    case SDL_MOUSEWHEEL: {
        float notches = e.wheel.preciseY;
        // A flipped wheel reports the opposite sign, so -1 becomes 1 and the router's direction
        // holds.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        router_.wheel(app_.input().pointer(), notches);
        return true;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        if (!options_.windowed) return true;
        // `which` is a device index in this event but an instance id in the removal, button and
        // axis events, so the id is looked up from the opened controller.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
            int id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
            // A controller announced twice is already open; closing it here gives back only the
            // extra reference.
            if (open_.count(id)) {
                SDL_GameControllerClose(c);
            } else {
                open_[id] = c;
                const char* name = SDL_GameControllerName(c);
                app_.log().info(std::string("game controller connected: ") + (name ? name : "unnamed"));
            }
        }
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        int id = e.cdevice.which;
        if (auto it = open_.find(id); it != open_.end()) {
            SDL_GameControllerClose(it->second);
            open_.erase(it);
            app_.log().info("game controller disconnected");
        }
        // Done even for an id that was not opened, because Controllers makes a pad for whichever
        // id sends it a button or axis event. Dropping the pad also lets go of a direction still
        // held on it.
        router_.controllers().removed(id);
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(e.cbutton.button));
        // SDL has no name for an unknown button, and a null pointer must not become a std::string.
        if (!name) return true;
        if (e.type == SDL_CONTROLLERBUTTONDOWN)
            router_.controllers().buttonDown(e.cbutton.which, name);
        else
            router_.controllers().buttonUp(e.cbutton.which, name);
        return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
        // The axis runs from -32768 to 32767, so full left comes out just below -1; Controllers
        // clamps it.
        float v = e.caxis.value / 32767.0f;
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) router_.controllers().leftStickX(e.caxis.which, v);
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) router_.controllers().leftStickY(e.caxis.which, v);
        return true;
    }
    default: return false;
    }
}

InputRouter& installInput(App& app, Window* window) {
    // A second call gets the first router back and ignores its window, so events are not handled
    // twice.
    if (InputRouter* existing = app.service<InputRouter>()) return *existing;
    InputRouter& router = app.addService<InputRouter>(app);
    SdlInputEvents::Options o;
    o.windowed = window != nullptr;
    o.mouseAsTouch = app.settings().flag("input.mouseAsTouch", false);
    auto& events = app.addService<SdlInputEvents>(app, router, o);
    if (Ui* ui = app.service<Ui>()) ui->setTextEntryDevice(&events);
    // The handler holds a plain reference, so the service must live for as long as the window
    // delivers events.
    if (window) detail::addEventHandler(*window, [&events](const SDL_Event& e) { return events.handle(e); });
    return router;
}

}  // namespace host
