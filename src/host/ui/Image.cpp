#include "host/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "host/ui/SlicedPicture.h"
#include "host/ui/Ui.h"

namespace host {

Rect fitInside(Rect box, float w, float h) {
    if (!(w > 0) || !(h > 0)) return box;
    float s = std::min(box.width / w, box.height / h);
    return {box.x + (box.width - w * s) / 2, box.y + (box.height - h * s) / 2, w * s, h * s};
}

void Image::paint(UiPaint& p, Rect rect) {
    if (!picture_ || color_.a <= 0) return;
    Rect r = preserveAspect ? fitInside(rect, static_cast<float>(picture_.width()), static_cast<float>(picture_.height()))
                            : rect;
    // A picture drawn at its own size (an icon) starts on the canvas's art pixel grid, as the
    // text beside it does; a centred box of odd size would otherwise put it half an art pixel
    // off. Stretched and sliced pictures fill their box as it is.
    if (slice == 0 && std::fabs(r.width - static_cast<float>(picture_.width()) * p.scale) < 0.5f &&
        std::fabs(r.height - static_cast<float>(picture_.height()) * p.scale) < 0.5f) {
        r.x = p.onGrid(r.x, p.origin.x);
        r.y = p.onGrid(r.y, p.origin.y);
    }
    p.ui.slices().draw(p.painter, picture_, slice, r, p.scale, color_);
}

void Panel::paint(UiPaint& p, Rect rect) {
    if (!pictureSet_) {
        picture_ = p.ui.picture("ui/panel");
        pictureSet_ = true;
    }
    if (!picture_ || color_.a <= 0) return;
    p.ui.slices().draw(p.painter, picture_, slice, rect, p.scale, color_);
}

}  // namespace host
