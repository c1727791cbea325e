#pragma once
#include <string>

namespace host {

class GameTime;

enum class AdViewing { Watching, Watched, Skipped };

// The on-screen part of the stand-in ad: a full-screen overlay with a countdown and a skip
// button. The UI implements it with a canvas; headless runs use HeadlessAdPresenter.
class AdPresenter {
public:
    virtual ~AdPresenter() = default;
    // Covers the screen and starts counting `seconds` down.
    virtual void open(const std::string& unit, float seconds) = 0;
    // Once a frame while open: watched to the end, skipped, or still going.
    virtual AdViewing frame(const GameTime& time) = 0;
    virtual void close() = 0;
};

}  // namespace host
