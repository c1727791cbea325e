#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/core/FrameCapture.h"
#include "host/core/Service.h"
#include "host/core/Vec.h"
#include "host/draw/CameraView.h"
#include "host/draw/RenderTarget.h"

namespace host {

class App;
class Camera;
class Overlay;
class PictureCatalog;
class SpriteRenderer;
class TileLayerRenderer;
class Window;

struct DrawOptions {
    // The window to draw in; null draws headless into an offscreen picture.
    Window* window = nullptr;
    // The screen of a headless run, in pixels.
    int width = 1280, height = 720;
    // An SDL render driver ("software", "opengl", ...). Empty: the best one for a window;
    // a headless run always uses the software renderer.
    std::string driver;
    bool vsync = true;
    // Debug lines normally show only in the development overlay of a window.
    bool debugLinesInCaptures = false;
};

// The last finished frame, as the player saw it: 8-bit red, green, blue, rows top down.
struct ScreenImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
    struct Pixel {
        std::uint8_t r = 0, g = 0, b = 0;
        bool operator==(const Pixel&) const = default;
    };
    Pixel at(int x, int y) const;
};

// Which of the render drivers (`available`, in SDL's order of preference) a window draws
// with: the one `asked` for when it is there; otherwise "opengles2" when there is one, then
// SDL's own best (-1). SDL's desktop "opengl" driver leaves most of a level's tiles undrawn
// when the world is drawn at art resolution through render targets (seen with Mesa), where
// "opengles2" draws the same calls right; a machine without it still gets the best there is.
int chooseRenderDriver(const std::string& asked, const std::vector<std::string>& available);

// The drawing service. Each frame, after the late-frame hooks, every active camera draws
// the sprites into its source picture (sorting layer, then order in layer); the camera's
// after-render hooks may turn that into the final picture, otherwise it goes to the
// camera's viewport unchanged; then the overlays (user interface) are painted over the
// screen. In a window the development overlay (debug lines, toggled with F3) goes on top
// of that; it is never part of a screenshot unless asked.
class Draw : public Service, public FrameCapture, public RenderTargets {
public:
    Draw(App& app, DrawOptions options = {});
    ~Draw() override;
    Draw(const Draw&) = delete;
    Draw& operator=(const Draw&) = delete;

    // False when no renderer could be made (the log says why); nothing is drawn then.
    bool ready() const;
    std::string rendererName() const;
    // In pixels; in a window it follows the window from the start of the next frame.
    ScreenSize screenSize() const;
    // The camera flagged as main, or else the first active one; null when none is active.
    Camera* mainCamera() const;
    PictureCatalog& pictures();

    void addOverlay(Overlay& overlay);
    void removeOverlay(Overlay& overlay);

    // The last finished frame (tests read its pixels).
    bool readScreen(ScreenImage& out, std::string& error);
    bool capture(const std::string& pngPath, std::string& error) override;

    RenderTarget& getTemporary(int width, int height, int depthBits = -1) override;
    void releaseTemporary(RenderTarget& target) override;
    void blit(const RenderTarget& source, RenderTarget& destination) override;

    void frameBegin() override;
    void draw() override;

    // Kept up to date by the components themselves.
    void add(SpriteRenderer& r);
    void remove(SpriteRenderer& r);
    void add(Camera& c);
    void remove(Camera& c);
    void add(TileLayerRenderer& t);
    void remove(TileLayerRenderer& t);
    // Tiles of tile layers drawn in the last frame, over every camera (culling checks).
    std::size_t tilesDrawn() const;
    // The colour that every renderer sharing the named material reads and writes.
    std::shared_ptr<Color> sharedMaterial(const std::string& name);
    const std::vector<Camera*>& cameras() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace host
