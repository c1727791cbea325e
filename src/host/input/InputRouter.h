#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host/core/Component.h"
#include "host/core/Service.h"
#include "host/core/Vec.h"
#include "host/input/Controllers.h"

namespace host {

class App;
class Button;
class Canvas;
class Element;
class ScrollContent;
class Ui;

// Where presses go. Every pointer (the mouse is pointer 0, each finger on a touch screen
// has its own number) is followed from down to up: a press on a shown, interactable
// interface element belongs to that element until it lifts, so one finger can hold the
// stick while another presses fire; a press on an element that only covers the screen
// (a panel, a picture) stops there; any other press is a tap on the world objects under
// it that have a physics shape (their `tapped` hooks). Keys and the game controllers
// move the menu focus and press buttons; while a menu is shown, the canvases behind it
// hear no keys. Everything happens in the frame's input phase.
class InputRouter : public Service {
public:
    explicit InputRouter(App& app);
    ~InputRouter() override;

    // ---- pointers, in screen pixels (origin top left)
    void pointerDown(int pointer, Vec2 screen);
    void pointerMove(int pointer, Vec2 screen);
    void pointerUp(int pointer, Vec2 screen);
    // The mouse wheel over a scrolling area (notches, positive away from the player).
    void wheel(Vec2 screen, float notches);
    // Fingers of a touch screen: numbered from 1 in the order they come; the first one
    // down is also the game's primary pointer.
    void touchDown(std::int64_t finger, Vec2 screen);
    void touchMove(std::int64_t finger, Vec2 screen);
    void touchUp(std::int64_t finger, Vec2 screen);
    // Every press is taken back: nothing is clicked, sticks return to 0.
    void releaseAll();
    // Pointers held now.
    std::size_t heldPointers() const { return held_.size(); }

    Controllers& controllers() { return controllers_; }

    // Distance in screen pixels after which a press inside a scrolling area drags it.
    static constexpr float kDragStart = 10;

    // ---- Service
    void frameBegin() override;
    void sceneUnloading() override;
    void appSuspended() override;

private:
    enum class Kind { Down, Move, Up, Wheel };
    struct Event {
        Kind kind;
        int pointer;
        Vec2 screen;
        float amount = 0;
    };
    struct Held {
        Ref<Element> element;
        Ref<ScrollContent> scroll;  // the scrolling area the press started in
        Vec2 downAt{};
    };
    void followMouse();
    void route();
    void routeDown(const Event& e);
    void routeMove(const Event& e);
    void routeUp(const Event& e);
    void routeWheel(const Event& e);
    void tapWorld(Vec2 screen);
    void keys();
    std::size_t pressMapped(const std::string& button);
    // Whether keys and controller buttons reach a shown button now.
    std::function<bool(const Button&)> keysReach() const;
    Ui* ui() const;

    App& app_;
    Controllers controllers_;
    std::vector<Event> pending_;
    std::map<int, Held> held_;
    bool routeQueued_ = false;
    // The mouse as the game's input saw it at the last frame.
    bool mouseHeld_ = false;
    Vec2 mousePos_{};
    // Touch fingers and their pointer numbers.
    std::map<std::int64_t, int> fingers_;
    int nextFinger_ = 1;
    std::int64_t primaryFinger_ = -1;
    bool touchIsPrimary_ = false;
    // What the run keys last gave the on-screen sticks (-1, 0 or 1).
    float keyStick_ = 0;
    // The menu the keys act on as the last frame saw it, and whether a pointer (the mouse,
    // a finger) was used since the last key or pad button: a menu that comes up while the
    // keys are in use has its first button focused.
    Ref<Canvas> shownMenu_;
    bool pointerInUse_ = false;
};

}  // namespace host
