/*
 * Takes the smaller of the two axis ratios, so neither side overflows; negative insets count as
 * zero, and an empty area or reference gives scale 1.
 */
#include "host/ui/CanvasFrame.h"

#include <algorithm>
#include <cmath>

namespace host {

CanvasFrame fitCanvas(ScreenSize screen, Vec2 reference, bool pixelPerfect, SafeInsets insets) {
    CanvasFrame f;
    float left = std::max(0.0f, insets.left), top = std::max(0.0f, insets.top);
    float w = std::max(0.0f, screen.width - left - std::max(0.0f, insets.right));
    float h = std::max(0.0f, screen.height - top - std::max(0.0f, insets.bottom));
    f.area = {left, top, w, h};
    if (!(reference.x > 0) || !(reference.y > 0) || w <= 0 || h <= 0) {
        f.scale = 1;
        return f;
    }
    float scale = std::min(w / reference.x, h / reference.y);
    // An area of 1000 by 600 over 320 by 180 gives 3.125, floored to 3; below 1, flooring would
    // give 0.
    if (pixelPerfect && scale >= 1) scale = std::floor(scale);
    f.scale = scale > 0 ? scale : 1;
    return f;
}

}  // namespace host
