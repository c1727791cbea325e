/*
 * Draws overlay rectangles, lines and pictures through SDL, turning float colours into bytes on
 * the way. The draw colour and blend mode belong to the renderer and the colour and alpha factors
 * to each texture, and they outlast a call, so each drawing method sets those it uses first. A
 * clip likewise holds until setClip is called again.
 */
#include "host/draw/detail/Painter.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "host/draw/detail/TextureCache.h"

namespace host {

unsigned char colorByte(float channel) {
    // Negated so that NaN, which fails every comparison, gives 0 as well.
    if (!(channel > 0)) return 0;
    if (channel >= 1) return 255;
    return static_cast<unsigned char>(std::lround(channel * 255.0f));
}

int toPixel(float v) {
    // Only NaN differs from itself; clamp would let it through to the int cast, which is undefined
    // for it.
    if (!(v == v)) return 0;
    // Halves round up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<int>(std::clamp(std::floor(v + 0.5f), -kFarPixel, kFarPixel));
}

namespace {
SDL_FRect toSdl(Rect r) { return {r.x, r.y, r.width, r.height}; }

void modulate(SDL_Texture* t, Color c) {
    SDL_SetTextureColorMod(t, colorByte(c.r), colorByte(c.g), colorByte(c.b));
    SDL_SetTextureAlphaMod(t, colorByte(c.a));
}
}  // namespace

void Painter::fillRect(Rect screen, Color color) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colorByte(color.r), colorByte(color.g), colorByte(color.b), colorByte(color.a));
    SDL_FRect r = toSdl(screen);
    SDL_RenderFillRectF(renderer_, &r);
}

void Painter::drawLine(Vec2 from, Vec2 to, Color color) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, colorByte(color.r), colorByte(color.g), colorByte(color.b), colorByte(color.a));
    SDL_RenderDrawLineF(renderer_, from.x, from.y, to.x, to.y);
}

void Painter::drawPicture(const Picture& picture, Rect screen, Color color, float degrees, bool flipX, bool flipY) {
    const PictureData* d = picture.data();
    if (!d || screen.empty()) return;
    SDL_Texture* t = textures_.get(d->image);
    if (!t) return;
    modulate(t, color);
    SDL_Rect src{d->x, d->y, d->width, d->height};
    SDL_FRect dst = toSdl(screen);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // SDL turns clockwise for positive angles, hence the minus; the null centre means the middle
    // of dst. A picture without a positive width takes the whole texture.
    SDL_RenderCopyExF(renderer_, t, d->width > 0 ? &src : nullptr, &dst, -degrees, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
}

void Painter::drawTexture(SDL_Texture* texture, const PixelRect* source, Rect screen, Color color) {
    if (!texture || screen.empty()) return;
    modulate(texture, color);
    SDL_Rect src{};
    if (source) src = {source->x, source->y, source->width, source->height};
    SDL_FRect dst = toSdl(screen);
    SDL_RenderCopyF(renderer_, texture, source ? &src : nullptr, &dst);
}

void Painter::setClip(const PixelRect* clip) {
    if (!clip) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r{clip->x, clip->y, std::max(0, clip->width), std::max(0, clip->height)};
    SDL_RenderSetClipRect(renderer_, &r);
}

}  // namespace host
