#include "presentation/FitArtWidth.h"

#include <algorithm>

#include "presentation/PixelCamera.h"

namespace presentation {

int FitArtWidth::referenceHeightFor(int sw, int sh, int base, int minimumWidth) {
    if (sw <= 0 || sh <= 0 || minimumWidth <= 0) return base;
    // The whole-number enlargement the camera takes is sh / height, truncated; a height of at
    // least minimumWidth * sh / sw (rounded up) keeps sw / that enlargement >= minimumWidth.
    long long needed = (static_cast<long long>(minimumWidth) * sh + sw - 1) / sw;
    return static_cast<int>(std::max<long long>(base, std::min<long long>(needed, sh)));
}

void FitArtWidth::created() {
    cam = getComponent<PixelCamera>();
    if (PixelCamera* c = cam.get()) baseHeight_ = c->referenceHeight;
}

void FitArtWidth::update() {
    PixelCamera* c = cam.get();
    if (!c) return;
    host::Camera* camera = c->camera();
    if (!camera) return;
    auto screen = camera->screenSize();
    c->referenceHeight = referenceHeightFor(screen.width, screen.height, baseHeight_, MinimumWidth);
}

}  // namespace presentation
