/*
 * Each update works out the enlargement for the current screen size and gives the camera its view
 * size, centred viewport and pixelation. afterRender relies on the width and height stored by that
 * update to shrink the frame and enlarge it again.
 */
#include "presentation/PixelCamera.h"

#include <algorithm>

#include "host/draw/RenderTarget.h"

namespace presentation {

bool PixelCamera::setupFor(int sw, int sh, int reference, int ppu, Setup& out) {
    if (sw <= 0 || sh <= 0 || reference <= 0 || ppu <= 0) return false;
    out.renderHeight = reference;
    out.orthographicSize = static_cast<float>(reference / 2) / static_cast<float>(ppu);
    // On a 1366 x 768 screen with reference 180, 768 / 180 is cut to 4: the picture is 341 x 180
    // art pixels, or 1364 x 720 on screen. The viewport height is then 0.9375, with 0.03125 left
    // free above and below.
    out.scale = std::max(1, sh / out.renderHeight);
    out.actualHeight = out.scale * out.renderHeight;
    out.renderWidth = sw / out.scale;
    out.actualWidth = out.renderWidth * out.scale;
    float w = static_cast<float>(out.actualWidth) / static_cast<float>(sw);
    float h = static_cast<float>(out.actualHeight) / static_cast<float>(sh);
    out.viewport = {(1 - w) * 0.5f, (1 - h) * 0.5f, w, h};
    return true;
}

void PixelCamera::created() { cam = getComponent<host::Camera>(); }

void PixelCamera::update() {
    host::Camera* c = cam.get();
    if (!c) return;
    auto screen = c->screenSize();
    Setup s;
    if (!setupFor(screen.width, screen.height, referenceHeight, pixelsPerUnit, s)) return;
    renderHeight = s.renderHeight;
    renderWidth = s.renderWidth;
    actualHeight = s.actualHeight;
    actualWidth = s.actualWidth;
    c->setOrthographicSize(s.orthographicSize);
    c->setViewport(s.viewport);
    // The host draws the world straight at the art resolution; the reduction below is
    // then a plain copy.
    c->setPixelation(renderWidth, renderHeight);
}

void PixelCamera::afterRender(host::RenderTarget& source, host::RenderTarget& destination) {
    // Until a setup has succeeded the sizes are zero, so the frame is passed on unreduced.
    if (renderWidth <= 0 || renderHeight <= 0) {
        source.targets().blit(source, destination);
        return;
    }
    host::RenderTargets& targets = source.targets();
    host::RenderTarget& low = targets.getTemporary(renderWidth, renderHeight, -1);
    low.setPointSampling(true);
    source.setPointSampling(true);
    targets.blit(source, low);
    targets.blit(low, destination);
    // The temporary target is given back only after the last copy has read from it.
    targets.releaseTemporary(low);
}

}  // namespace presentation
