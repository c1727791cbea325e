#pragma once
#include <algorithm>

#include "host/core/Component.h"
#include "host/core/Fields.h"
#include "host/draw/CameraView.h"
#include "host/draw/Rect.h"

namespace host {

class App;
class Draw;

// An orthographic camera looking at the world from its object's position (and turned
// with its rotation). It shows `orthographicSize` world units from its centre to the top
// of its viewport; the viewport is a rectangle of the screen in fractions, origin at the
// bottom left. Screen points are pixels from the top left, as the pointer reports them.
class Camera : public Component {
public:
    static void describe(Fields<Camera>& f) {
        f.property("OrthographicSize", &Camera::setOrthographicSize);
        f.property("BackgroundColor", &Camera::setBackgroundColor);
        f.property("Viewport", &Camera::setViewport);
        f.property("Main", &Camera::setMain);
    }

    float orthographicSize() const { return halfHeight_; }
    void setOrthographicSize(float halfHeight) { halfHeight_ = halfHeight; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }
    Rect viewport() const { return viewport_; }
    void setViewport(Rect r) { viewport_ = r; }
    bool isMain() const { return main_; }
    void setMain(bool on) { main_ = on; }
    // A pixelated camera draws its picture at `width` x `height` (its art resolution)
    // when its viewport is a whole multiple of that: the picture is what drawing at the
    // viewport's size and reducing it by nearest-neighbour sampling would give, pixel for
    // pixel, at a fraction of the cost. The after-render hooks get that small picture; with
    // none it is enlarged onto the viewport with nearest-neighbour sampling. 0 x 0 (the
    // default), or a viewport that is not a whole multiple, draws at the viewport's size.
    void setPixelation(int width, int height) { pixelation_ = {std::max(0, width), std::max(0, height)}; }
    ScreenSize pixelation() const { return pixelation_; }

    // The screen the camera draws on (a default 1280 x 720 when there is no drawing service).
    ScreenSize screenSize() const;
    PixelRect pixelRect() const { return view().pixelRect(); }
    // The world point under a screen point, on the gameplay plane (z = 0).
    Vec3 screenToWorld(Vec2 screenPixels) const;
    Vec2 worldToScreen(Vec3 world) const;
    Vec2 screenToViewport(Vec2 screenPixels) const;
    Vec2 worldToViewport(Vec3 world) const;
    // The camera as it stands now on the current screen.
    CameraView view() const;

    // The camera flagged as main, or else the first active camera; null when there is none.
    static Camera* main(App& app);

    void onAdded() override;
    void onRemoved() override;

private:
    float halfHeight_ = 5;
    Color background_{0.1f, 0.1f, 0.12f, 1};
    Rect viewport_{0, 0, 1, 1};
    bool main_ = false;
    ScreenSize pixelation_;
    Draw* draw_ = nullptr;
};

}  // namespace host
