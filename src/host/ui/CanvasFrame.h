#pragma once
#include "host/core/Vec.h"
#include "host/draw/CameraView.h"
#include "host/draw/Rect.h"

namespace host {

// Pixels of the screen edges that the display covers (notches, rounded corners, a
// gesture bar). Canvases keep their content inside the rest.
struct SafeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
    constexpr bool operator==(const SafeInsets&) const = default;
};

// Where a canvas lies on the screen: `area` in screen pixels (origin top left) and how many
// pixels one reference unit covers.
struct CanvasFrame {
    Rect area;
    float scale = 1;
    // The area's size in reference units (wider than the reference on a wide screen).
    Vec2 size() const { return scale > 0 ? Vec2{area.width / scale, area.height / scale} : Vec2{}; }
};

// The reference resolution is the smallest area the layout was made for: it is scaled
// to fit inside the screen (less its safe insets) and the spare room on the longer side
// goes to the anchors, so the same layout holds from 16:9 phones to 4:3 tablets. With
// `pixelPerfect` a scale of 1 or more is rounded down to whole pixels, so art pixels of
// the interface stay square and even.
CanvasFrame fitCanvas(ScreenSize screen, Vec2 reference, bool pixelPerfect, SafeInsets insets = {});

}  // namespace host
