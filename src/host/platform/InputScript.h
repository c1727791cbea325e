#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace host {

class App;

// Input events by frame, for headless runs, end-to-end checks and tests. One event a line,
// "#" starts a comment:
//   <frame> key down <name>        <frame> key up <name>        (names as "left shift")
//   <frame> pointer move <x> <y>   <frame> pointer down         <frame> pointer up
//   <frame> tap <object path>      <frame> press <object path>  (a button)
//   <frame> stick <value> [<object path>]                       <frame> quit
//   <frame> touch down|move|up <finger> <x> <y>   (fingers of a touch screen, by number)
//   <frame> type <text>            (typed into the text field that has the keyboard)
//   <frame> dt <seconds>           (frame N and those after it run on this frame time)
// Events of frame N reach the game before frame N runs.
class InputScript {
public:
    struct Event {
        int line = 0;
        std::string verb;   // key-down, key-up, pointer-move, pointer-down, pointer-up, touch-down, touch-move, touch-up, tap, press, stick, type, quit
        std::string text;   // key name or object path
        float x = 0, y = 0; // pointer position, or x = the stick value
        int finger = 0;     // touch events
    };

    // False with a message naming the line on a malformed script.
    bool parse(const std::string& text, std::string& error);
    bool load(const std::string& path, std::string& error);
    // Feeds the events of `frame` to the app.
    void apply(App& app, std::uint64_t frame) const;
    bool empty() const { return events_.empty() && frameTimes_.empty(); }
    std::uint64_t lastFrame() const;
    // The frame time of the last dt line at or before `frame`; 0 before the first one.
    float frameTime(std::uint64_t frame) const;
    // The dt lines: frame -> frame time from that frame on.
    const std::map<std::uint64_t, float>& frameTimes() const { return frameTimes_; }

private:
    std::multimap<std::uint64_t, Event> events_;
    std::map<std::uint64_t, float> frameTimes_;
};

}  // namespace host
