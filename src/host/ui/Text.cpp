#include "host/ui/Text.h"

#include <algorithm>

#include "host/ui/detail/TextEngine.h"
#include "host/ui/Ui.h"

namespace host {

const TextBlock& Text::layout(Ui& ui, Rect rect, float scale) {
    TextBox box;
    box.width = rect.width;
    box.height = rect.height;
    box.scale = scale;
    box.size = size;
    box.color = color_;
    box.align = align;
    box.valign = valign;
    box.wrap = wrap;
    box.lineSpacing = lineSpacing;
    box.grid = scale;
    return laidOut_.get(text_, rich, box, font.path, ui.text().measure(font.path));
}

void Text::paint(UiPaint& p, Rect rect) {
    if (text_.empty() || color_.a <= 0) return;
    const TextBlock& block = layout(p.ui, rect, p.scale);
    // A box off the art's grid (a centred box of odd size) still puts the glyphs on it.
    const Vec2 at{p.onGrid(rect.x, p.origin.x), p.onGrid(rect.y, p.origin.y)};
    p.ui.text().drawBlock(p.painter, font.path, block, at, Color{}, shadow.a > 0 ? &shadow : nullptr,
                          std::max(1.0f, p.scale));
}

}  // namespace host
