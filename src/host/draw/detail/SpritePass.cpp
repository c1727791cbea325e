#include "host/draw/detail/SpritePass.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "host/core/Object.h"
#include "host/draw/DrawPose.h"
#include "host/draw/detail/Painter.h"
#include "host/draw/detail/ReducedDrawing.h"
#include "host/draw/SpriteRenderer.h"
#include "host/draw/detail/TextureCache.h"
#include "host/draw/detail/TileLayerDrawing.h"
#include "host/draw/TileLayerRenderer.h"

namespace host {

namespace {
// The sort below needs an order among all depths; a NaN (made by runaway transforms) has
// none and would let the sort run past the list's ends.
float depthOf(const Object& o) {
    float z = o.transform().position().z;
    return z == z ? z : 0.0f;
}
}  // namespace

void SpritePass::draw(ReducedDrawing& out, TextureCache& textures, const std::vector<SpriteRenderer*>& sprites,
                      const CameraView& view, const PoseInterpolation* interpolation,
                      const std::vector<TileLayerRenderer*>& tileLayers) {
    drawn_ = 0;
    tilesDrawn_ = 0;
    items_.clear();
    for (SpriteRenderer* s : sprites)
        if (s->running() && s->picture())
            items_.push_back({s->sortingLayer().order, s->orderInLayer(), depthOf(s->object()), s->drawSequence(), s,
                              nullptr});
    for (TileLayerRenderer* t : tileLayers)
        if (t->running())
            items_.push_back({t->sortingLayer().order, t->orderInLayer(), depthOf(t->object()), t->drawSequence(),
                              nullptr, t});
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.sequence < b.sequence;
    });

    if (!(view.pixelsPerUnit() > 0)) return;
    for (const Item& item : items_) {
        if (item.tiles)
            tilesDrawn_ += drawTileLayer(out, textures, *item.tiles, view, tileScratch_);
        else
            drawSprite(out, textures, *item.sprite, view, interpolation);
    }
}

void SpritePass::drawSprite(ReducedDrawing& out, TextureCache& textures, const SpriteRenderer& s,
                            const CameraView& view, const PoseInterpolation* interpolation) {
    const float unitPixels = view.pixelsPerUnit();
    const float targetW = static_cast<float>(view.screen.width), targetH = static_cast<float>(view.screen.height);
    const PictureData& pic = *s.picture().data();
    Color c = s.color() * s.materialColor();
    if (!(c.a > 0) || pic.width <= 0 || pic.height <= 0 || !(pic.pixelsPerUnit > 0)) return;
    DrawPose pose = drawPoseOf(s.object(), interpolation);
    if (Vec2 off = s.offset(); off.x != 0 || off.y != 0) {
        Vec2 scaled{off.x * pose.scale.x, off.y * pose.scale.y};
        double turn = static_cast<double>(pose.rotation) * 3.14159265358979323846 / 180.0;
        float c = static_cast<float>(std::cos(turn)), sn = static_cast<float>(std::sin(turn));
        pose.position += Vec2{scaled.x * c - scaled.y * sn, scaled.x * sn + scaled.y * c};
    }
    float w = std::fabs(pose.scale.x) * static_cast<float>(pic.width) / pic.pixelsPerUnit * unitPixels;
    float h = std::fabs(pose.scale.y) * static_cast<float>(pic.height) / pic.pixelsPerUnit * unitPixels;
    if (!(w > 0) || !(h > 0) || !(w <= kLargestDrawnPixels) || !(h <= kLargestDrawnPixels)) return;
    Vec2 at = view.worldToPicture(pose.position);
    if (!std::isfinite(at.x) || !std::isfinite(at.y)) return;
    // Wherever the pivot lies, no part of the picture is farther from it than this.
    float reach = w + h;
    if (at.x + reach < 0 || at.y + reach < 0 || at.x - reach > targetW || at.y - reach > targetH) return;
    SDL_Texture* texture = textures.get(pic.image);
    if (!texture) return;

    bool flipX = (pose.scale.x < 0) != s.flipX(), flipY = pose.scale.y < 0;
    // Mirroring moves the pivot to the other side of the picture.
    float pivotX = flipX ? 1 - pic.pivot.x : pic.pivot.x;
    float pivotFromTop = flipY ? pic.pivot.y : 1 - pic.pivot.y;
    SDL_SetTextureColorMod(texture, colorByte(c.r), colorByte(c.g), colorByte(c.b));
    SDL_SetTextureAlphaMod(texture, colorByte(c.a));
    SDL_Rect src{pic.x, pic.y, pic.width, pic.height};
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    // The picture is drawn in the camera's frame; the screen's y runs down, so a turn
    // anticlockwise in the world is clockwise there.
    double angle = -static_cast<double>(pose.rotation - view.rotation);
    angle -= 360.0 * std::floor(angle / 360.0);
    if (angle == 0) {
        // Unturned pictures land on whole pixels, the same on every renderer.
        int left = toPixel(at.x - pivotX * w), top = toPixel(at.y - pivotFromTop * h);
        SDL_Rect dst{left, top, toPixel(at.x - pivotX * w + w) - left, toPixel(at.y - pivotFromTop * h + h) - top};
        out.copy(texture, src, dst, static_cast<SDL_RendererFlip>(flip));
    } else {
        SDL_FRect dst{at.x - pivotX * w, at.y - pivotFromTop * h, w, h};
        // SDL turns the rectangle in ints too; a pivot far outside its picture puts it out of reach.
        if (!(std::fabs(dst.x) < kFarPixel) || !(std::fabs(dst.y) < kFarPixel)) return;
        SDL_FPoint centre{pivotX * w, pivotFromTop * h};
        out.copyTurned(texture, src, dst, angle, &centre, static_cast<SDL_RendererFlip>(flip));
    }
    ++drawn_;
}

}  // namespace host
