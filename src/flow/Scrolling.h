#pragma once

#include "host/core/Behaviour.h"

namespace flow {

// Drags a long page up and down with the primary pointer. The page keeps moving while the
// pointer is held away from where the press began, faster the farther it is, the way the
// pointer went; a press held still moves nothing. The page's y stays within [minY, maxY].
class Scrolling : public host::Behaviour {
public:
    float minY = -21;
    float maxY = 1;
    bool isDragging = false;
    // Where the press began, in screen pixels.
    host::Vec3 dragOrigin{};

    static void describe(host::Fields<Scrolling>& f) {
        f.field("minY", &Scrolling::minY);
        f.field("maxY", &Scrolling::maxY);
        f.field("isDragging", &Scrolling::isDragging);
        f.field("dragOrigin", &Scrolling::dragOrigin);
    }

    void update() override;
};

}  // namespace flow
