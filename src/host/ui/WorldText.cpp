#include "host/ui/WorldText.h"

#include <algorithm>
#include <cmath>

#include "host/core/App.h"
#include "host/draw/Camera.h"
#include "host/draw/PictureCatalog.h"
#include "host/ui/Element.h"
#include "host/ui/detail/TextEngine.h"
#include "host/ui/Ui.h"

namespace host {

bool WorldText::screenPoint(Vec2& out) const {
    Camera* cam = Camera::main(app());
    if (!cam) return false;
    Vec3 p = object().transform().position() + Vec3{offset};
    out = cam->worldToScreen(p);
    return true;
}

void WorldText::paint(Painter& painter, Ui& ui) {
    if (text_.empty() || color_.a <= 0) return;
    Camera* cam = Camera::main(app());
    Vec2 at;
    if (!cam || !screenPoint(at)) return;
    float ppu = cam->view().pixelsPerUnit();
    if (!(ppu > 0)) return;
    TextBox box;
    box.width = 100000;
    box.height = 0;
    box.scale = ppu;
    box.size = size;
    box.color = color_;
    box.wrap = false;
    // A pixelated camera enlarges each art pixel to a square of whole screen pixels, from
    // its viewport's corner; the text's pixels go on those squares. Another camera shows a
    // picture's pixels at its scale: as many screen pixels as the world unit has, over the
    // pixels a unit pictures have.
    const PixelRect view = cam->pixelRect();
    const ScreenSize art = cam->pixelation();
    const float grid = art.width > 0 && view.width >= art.width
                           ? static_cast<float>(view.width / art.width)
                           : std::max(1.0f, std::round(ppu / PictureCatalog::kDefaultPixelsPerUnit));
    box.grid = grid;
    const TextBlock& block = laidOut_.get(text_, rich, box, font.path, ui.text().measure(font.path));
    // The object's point is the middle of the text's bottom edge (left or right end
    // for the other alignments).
    float x = align == HAlign::Left ? at.x : align == HAlign::Center ? at.x - block.width / 2 : at.x - block.width;
    float y = at.y - block.height;
    ui.text().drawBlock(painter, font.path, block,
                        {onPixelGrid(x, static_cast<float>(view.x), grid), onPixelGrid(y, static_cast<float>(view.y), grid)},
                        Color{}, shadow.a > 0 ? &shadow : nullptr, grid);
}

void WorldText::onAdded() {
    if (Ui* u = app().service<Ui>()) u->add(*this);
}

void WorldText::onRemoved() {
    if (Ui* u = app().service<Ui>()) u->remove(*this);
}

}  // namespace host
