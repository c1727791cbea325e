/*
 * Each frame, places the pixel camera at this object's position, cut to whole steps of d in x and
 * y.
 */
#include "presentation/SnapToPixel.h"

#include <cmath>

namespace presentation {

// With step 1/32, 1.05 gives 1.03125 and -1.05 gives -1.03125; a zero or negative step returns x
// unchanged.
float SnapToPixel::snap(float x, float step) { return step > 0 ? x - std::fmod(x, step) : x; }

void SnapToPixel::start() {
    cam = object().getInChildren<PixelCamera>();
    if (PixelCamera* c = cam.get()) d = c->pixelsPerUnit > 0 ? 1.0f / static_cast<float>(c->pixelsPerUnit) : d;
}

void SnapToPixel::lateUpdate() {
    PixelCamera* c = cam.get();
    if (!c) return;
    host::Vec3 p = transform().position();
    c->object().transform().setPosition({snap(p.x, d), snap(p.y, d), p.z});
}

}  // namespace presentation
