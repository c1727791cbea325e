#pragma once
#include "host/core/Vec.h"
#include "host/draw/Rect.h"

namespace host {

struct ScreenSize {
    int width = 0, height = 0;
    constexpr bool operator==(const ScreenSize&) const = default;
};

// The maths of one orthographic camera on one screen: where its viewport lies in pixels
// and how points move between the screen, the viewport and the world. Screen points are
// pixels with the origin at the top left (as the pointer reports them); viewport points
// run 0..1 from the viewport's bottom left. An empty viewport (a zero-sized screen or
// rectangle) or a half-height of 0 maps every point to the viewport's centre, so nothing
// here ever divides by zero.
struct CameraView {
    Vec2 position{};
    float rotation = 0;     // degrees, anticlockwise
    float halfHeight = 5;   // world units from the centre to the top edge
    Rect viewport{0, 0, 1, 1};
    ScreenSize screen;

    // The viewport in whole screen pixels, clipped to the screen.
    PixelRect pixelRect() const;
    // Width over height of the pixel rectangle (1 when it is empty).
    float aspect() const;
    // Screen pixels per world unit (0 when nothing is shown).
    float pixelsPerUnit() const;

    Vec2 screenToViewport(Vec2 screen) const;
    Vec2 viewportToWorld(Vec2 viewportPoint) const;
    Vec2 screenToWorld(Vec2 screen) const;
    Vec2 worldToViewport(Vec2 world) const;
    Vec2 worldToScreen(Vec2 world) const;
    // Pixels of the camera's own picture (the viewport's size, origin at its top left).
    Vec2 worldToPicture(Vec2 world) const;

private:
    bool shows() const;
};

}  // namespace host
