#pragma once
#include "host/core/Vec.h"
#include "host/draw/CameraView.h"
#include "host/draw/Picture.h"
#include "host/draw/Rect.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace host {

class TextureCache;

// Draws flat 2D things onto the screen for overlays (the user interface, the development
// overlay). Rectangles are screen pixels with the origin at the top left; colours
// multiply pictures and textures and blend by their alpha. Host-internal: the SDL
// renderer is at hand for services that make their own textures (text).
class Painter {
public:
    Painter(SDL_Renderer* renderer, TextureCache& textures, ScreenSize screen)
        : renderer_(renderer), textures_(textures), screen_(screen) {}

    ScreenSize screenSize() const { return screen_; }
    SDL_Renderer* renderer() const { return renderer_; }

    void fillRect(Rect screen, Color color);
    void drawLine(Vec2 from, Vec2 to, Color color);
    // Turned about the rectangle's centre by `degrees` anticlockwise.
    void drawPicture(const Picture& picture, Rect screen, Color color = {}, float degrees = 0, bool flipX = false,
                     bool flipY = false);
    // `source` null: the whole texture.
    void drawTexture(SDL_Texture* texture, const PixelRect* source, Rect screen, Color color = {});
    // Later drawing only inside `clip` (screen pixels); null lifts it.
    void setClip(const PixelRect* clip);

private:
    SDL_Renderer* renderer_;
    TextureCache& textures_;
    ScreenSize screen_;
};

// Colour channels 0..1 as the 0..255 SDL wants, clamped.
unsigned char colorByte(float channel);

// How far off the screen a drawn edge may lie, in pixels: far past any screen, and near
// enough that SDL's int sums on rectangles (x + w) stay in range.
inline constexpr float kFarPixel = 16777216.0f;
// The largest picture or tile drawn, in screen pixels a side; a larger one (a runaway
// scale or zoom) is left out. SDL's software renderer makes a surface the drawn size to
// mirror or turn a picture, so this also holds that to 256 MB.
inline constexpr float kLargestDrawnPixels = 8192.0f;
// A screen coordinate rounded to a whole pixel for SDL, held within kFarPixel of the
// origin (NaN counts as 0): a float past int's range has no int to become.
int toPixel(float v);

}  // namespace host
