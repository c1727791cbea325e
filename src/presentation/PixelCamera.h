#pragma once

#include "host/core/Behaviour.h"
#include "host/draw/Camera.h"

namespace presentation {

// Keeps the picture pixel-exact: one world unit shows `pixelsPerUnit` art pixels in a
// picture `referenceHeight` art pixels tall, enlarged by the largest whole number that
// fits the screen height, centred, and each frame reduced to the art resolution and
// enlarged again with nearest-neighbour sampling, so every art pixel is a crisp block.
class PixelCamera : public host::Behaviour {
public:
    int referenceHeight = 180;
    int pixelsPerUnit = 32;
    int renderWidth = 0;
    int renderHeight = 0;
    int actualWidth = 0;
    int actualHeight = 0;

    static void describe(host::Fields<PixelCamera>& f) {
        f.field("referenceHeight", &PixelCamera::referenceHeight);
        f.field("pixelsPerUnit", &PixelCamera::pixelsPerUnit);
    }

    struct Setup {
        int scale = 1;
        int renderWidth = 0, renderHeight = 0, actualWidth = 0, actualHeight = 0;
        float orthographicSize = 0;
        host::Rect viewport;
    };
    // The frame setup for a screen; a screen shorter than the reference still gets a
    // scale of 1 (its picture is cropped, never divided by zero). Null-sized screens
    // (a minimised window) give no setup.
    static bool setupFor(int screenWidth, int screenHeight, int referenceHeight, int pixelsPerUnit, Setup& out);

    void created() override;
    void update() override;
    void afterRender(host::RenderTarget& source, host::RenderTarget& destination) override;

    host::Camera* camera() const { return cam.get(); }

private:
    host::Ref<host::Camera> cam;
};

}  // namespace presentation
