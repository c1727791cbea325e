#pragma once
#include <array>
#include <map>
#include <string>
#include <tuple>

#include "host/draw/Picture.h"
#include "host/draw/Rect.h"

namespace host {

class Painter;

// Draws a frame picture at any size: the corners keep their art pixels (at the canvas's
// scale), the edges and the middle stretch. The nine parts of each picture are made once.
class SlicedPictures {
public:
    // `border` in art pixels of the picture; 0 stretches the whole picture. A border too
    // wide for a thin picture is narrowed on that axis so one row or column can stretch.
    void draw(Painter& painter, const Picture& picture, int border, Rect screen, float scale, Color color = {});

private:
    using Parts = std::array<Picture, 9>;
    const Parts& parts(const Picture& picture, int border);
    std::map<std::tuple<std::string, int>, Parts> cache_;
};

}  // namespace host
