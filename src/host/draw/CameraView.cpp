/*
 * Converts points between screen pixels, viewport fractions and the world. Each conversion starts
 * from the whole-pixel rectangle of pixelRect, so pointer positions and drawing agree on the same
 * edges, and the combined conversions chain the simpler ones through viewport space.
 */
#include "host/draw/CameraView.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {
// Held to a billion pixels first: a viewport far off the screen has no int edge.
int roundToPixel(float v) { return static_cast<int>(std::clamp(std::floor(v + 0.5f), -1e9f, 1e9f)); }
}  // namespace

PixelRect CameraView::pixelRect() const {
    int w = std::max(0, screen.width), h = std::max(0, screen.height);
    float vx = std::isfinite(viewport.x) ? viewport.x : 0, vy = std::isfinite(viewport.y) ? viewport.y : 0;
    float vw = std::isfinite(viewport.width) ? viewport.width : 0, vh = std::isfinite(viewport.height) ? viewport.height : 0;
    // Edges are rounded, not widths, so neighbouring viewports meet without a gap: on a screen 101
    // pixels wide, the halves 0 to 0.5 and 0.5 to 1 become 0 to 51 and 51 to 101.
    int left = std::clamp(roundToPixel(vx * static_cast<float>(w)), 0, w);
    int right = std::clamp(roundToPixel((vx + vw) * static_cast<float>(w)), 0, w);
    // The viewport counts up from the bottom, the screen down from the top.
    int bottom = std::clamp(roundToPixel(vy * static_cast<float>(h)), 0, h);
    int top = std::clamp(roundToPixel((vy + vh) * static_cast<float>(h)), 0, h);
    return {left, h - top, std::max(0, right - left), std::max(0, top - bottom)};
}

bool CameraView::shows() const { return !pixelRect().empty() && halfHeight > 0 && std::isfinite(halfHeight); }

float CameraView::aspect() const {
    PixelRect r = pixelRect();
    return r.empty() ? 1.0f : static_cast<float>(r.width) / static_cast<float>(r.height);
}

float CameraView::pixelsPerUnit() const {
    if (!shows()) return 0;
    return static_cast<float>(pixelRect().height) / (2 * halfHeight);
}

Vec2 CameraView::screenToViewport(Vec2 s) const {
    PixelRect r = pixelRect();
    if (r.empty()) return {0.5f, 0.5f};
    return {(s.x - static_cast<float>(r.x)) / static_cast<float>(r.width),
            (static_cast<float>(r.y + r.height) - s.y) / static_cast<float>(r.height)};
}

Vec2 CameraView::viewportToWorld(Vec2 v) const {
    if (!shows()) return position;
    // With a half-height of 5 on a 1280 x 720 picture, the corner (1, 1) lies about 8.89 units
    // right and 5 up before the rotation is applied.
    Vec2 local{(v.x * 2 - 1) * halfHeight * aspect(), (v.y * 2 - 1) * halfHeight};
    return position + rotateDegrees(local, rotation);
}

Vec2 CameraView::screenToWorld(Vec2 s) const { return viewportToWorld(screenToViewport(s)); }

Vec2 CameraView::worldToViewport(Vec2 world) const {
    if (!shows()) return {0.5f, 0.5f};
    // Undoes viewportToWorld in reverse order: the offset is taken first, then turned back by the
    // opposite angle.
    Vec2 local = rotateDegrees(world - position, -rotation);
    return {local.x / (halfHeight * aspect()) * 0.5f + 0.5f, local.y / halfHeight * 0.5f + 0.5f};
}

Vec2 CameraView::worldToScreen(Vec2 world) const {
    PixelRect r = pixelRect();
    Vec2 p = worldToPicture(world);
    return {p.x + static_cast<float>(r.x), p.y + static_cast<float>(r.y)};
}

Vec2 CameraView::worldToPicture(Vec2 world) const {
    PixelRect r = pixelRect();
    Vec2 v = worldToViewport(world);
    return {v.x * static_cast<float>(r.width), (1 - v.y) * static_cast<float>(r.height)};
}

}  // namespace host
