#pragma once
#include <vector>

#include "host/core/Vec.h"

namespace host {

// Lines and rays in world space for the development view. Anything may add them during a
// frame; the drawing service shows them (when the overlay is on) and they are gone after
// that frame. They never appear in the game picture or in screenshots unless asked.
class DebugLines {
public:
    struct Line {
        Vec2 from, to;
        Color color;
    };
    void line(Vec2 from, Vec2 to, Color color = {1, 1, 1, 1}) { lines_.push_back({from, to, color}); }
    // From `origin` along `direction` (its length is the ray's length).
    void ray(Vec2 origin, Vec2 direction, Color color = {1, 1, 1, 1}) { line(origin, origin + direction, color); }
    const std::vector<Line>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

    // Whether the overlay is shown (toggled by a key in a window).
    bool visible() const { return visible_; }
    void setVisible(bool on) { visible_ = on; }

private:
    std::vector<Line> lines_;
    bool visible_ = false;
};

}  // namespace host
