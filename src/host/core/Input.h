#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "host/core/Vec.h"

namespace host {

// Keys by name ("w", "a", "d", "left shift", "space", ...) and the primary pointer, as the
// game polls them. "Pressed" and "released" hold for the whole frame in which the change
// happened, so every physics step of that frame sees a press.
class Input {
public:
    // Fed by the platform's events or by a script, before the frame runs.
    void keyDown(std::string_view name);
    void keyUp(std::string_view name);
    void pointerMove(Vec2 screenPixels) { pointer_ = screenPixels; }
    void pointerDown();
    void pointerUp();
    // Focus lost or app sent to the background: nothing stays held.
    void releaseAll();
    // Clears the this-frame flags; the app calls it after each frame.
    void endFrame();
    // Forgets every key and the pointer's state without reporting releases: a recorded
    // run starts from nothing held, whatever the player held as it came in.
    void clear();
    // Hears every key change as a script line ("key down d"), for the run recorder.
    void setKeyListener(std::function<void(std::string)> listener) { keyListener_ = std::move(listener); }

    bool held(std::string_view key) const;
    bool pressed(std::string_view key) const;
    bool released(std::string_view key) const;
    // Whether any key went down this frame.
    bool anyPressed() const;

    // Pointer position in screen pixels, origin top left (as the platform reports it).
    Vec2 pointer() const { return pointer_; }
    bool pointerHeld() const { return pointerHeld_; }
    bool pointerPressed() const { return pointerPressed_; }
    bool pointerReleased() const { return pointerReleased_; }

    // Lower case, as SDL names keys ("Left Shift" -> "left shift").
    static std::string normalise(std::string_view name);

private:
    struct KeyState {
        bool held = false, pressed = false, released = false;
    };
    const KeyState* find(std::string_view key) const;
    std::map<std::string, KeyState, std::less<>> keys_;
    std::function<void(std::string)> keyListener_;
    Vec2 pointer_{};
    bool pointerHeld_ = false, pointerPressed_ = false, pointerReleased_ = false;
};

}  // namespace host
