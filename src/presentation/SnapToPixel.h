#pragma once

#include "host/core/Behaviour.h"
#include "presentation/PixelCamera.h"

namespace presentation {

// After all movement of the frame, puts the pixel camera on the art-pixel boundary
// nearest its own position towards zero, so the view moves in whole art pixels.
class SnapToPixel : public host::Behaviour {
public:
    float d = 1.0f / 32.0f;

    void start() override;
    void lateUpdate() override;

    // x - remainder(x, d), the remainder taking the sign of x.
    static float snap(float x, float d);

private:
    host::Ref<PixelCamera> cam;
};

}  // namespace presentation
