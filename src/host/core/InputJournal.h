#pragma once
#include <cstdint>
#include <string>

namespace host {

// Hears the inputs of a run, one script line each ("key down d", "press Hud/Jump",
// "tap Chest"), with the frame they reach the game in (App::setInputJournal).
class InputJournal {
public:
    virtual ~InputJournal() = default;
    virtual void noted(std::uint64_t frame, std::string line) = 0;
};

}  // namespace host
