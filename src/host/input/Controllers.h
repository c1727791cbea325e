#pragma once
#include <map>
#include <string>
#include <vector>

namespace host {

// What the game controllers did since the last frame, in the platform's terms: button
// names as SDL's game-controller database gives them ("a", "b", "x", "y", "start",
// "back", "dpup", "dpdown", "dpleft", "dpright", "leftshoulder", ...) and the left stick.
// The input router turns these into presses and the stick's value. Each controller is
// followed on its own, so plugging one in or pulling one out mid-game is fine.
class Controllers {
public:
    struct Press {
        int controller;
        std::string button;
    };

    void buttonDown(int controller, const std::string& button);
    void buttonUp(int controller, const std::string& button);
    // The left stick's x or y, -1..1.
    void leftStick(int controller, float x, float y);
    void leftStickX(int controller, float x);
    void leftStickY(int controller, float y);
    void removed(int controller);
    void releaseAll();

    // Taken by the router once a frame.
    std::vector<Press> takePresses();
    // Menu moves from the left stick pushed past half way (x, y; y down).
    std::vector<std::pair<int, int>> takeStickMoves();
    // The horizontal value the controllers give the on-screen stick: the d-pad held left
    // or right, else the left stick past its dead zone; 0 at rest.
    float stickValue() const;
    // Whether stickValue() changed since the last call.
    bool takeStickChanged();
    std::size_t count() const { return pads_.size(); }

    // Below this the left stick counts as at rest (worn sticks do not sit at 0).
    static constexpr float kDeadZone = 0.2f;

private:
    struct Pad {
        bool left = false, right = false;
        float x = 0, y = 0;
        int pushedX = 0, pushedY = 0;
    };
    void stickMoved(Pad& p);
    std::map<int, Pad> pads_;
    std::vector<Press> presses_;
    std::vector<std::pair<int, int>> stickMoves_;
    float lastValue_ = 0;
};

}  // namespace host
