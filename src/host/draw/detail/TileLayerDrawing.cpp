#include "host/draw/detail/TileLayerDrawing.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "host/core/Object.h"
#include "host/draw/detail/Painter.h"
#include "host/draw/detail/ReducedDrawing.h"
#include "host/draw/detail/TextureCache.h"
#include "host/draw/TileLayerRenderer.h"

namespace host {

namespace {

// The cells from `low` to `high` (world units from the grid's edge), inside 0..count-1.
// False when none is inside.
bool cellRange(float low, float high, float cell, int count, int& first, int& last) {
    double a = std::floor(static_cast<double>(low) / cell), b = std::floor(static_cast<double>(high) / cell);
    if (!std::isfinite(a) || !std::isfinite(b) || b < 0 || a > count - 1) return false;
    first = static_cast<int>(std::max(a, 0.0));
    last = static_cast<int>(std::min(b, static_cast<double>(count - 1)));
    return first <= last;
}

// A level editor's flips as SDL draws them: SDL mirrors first and then turns clockwise on
// the screen. Swapping x and y is a vertical mirror turned a quarter clockwise; adding
// the other flips gives plain quarter turns or the horizontal mirror.
struct ScreenFlip {
    SDL_RendererFlip flip;
    double angle;
};
ScreenFlip screenFlip(std::uint8_t flips) {
    bool x = flips & TileLayerRenderer::kFlipX, y = flips & TileLayerRenderer::kFlipY;
    if (!(flips & TileLayerRenderer::kFlipDiagonal)) {
        int f = (x ? SDL_FLIP_HORIZONTAL : 0) | (y ? SDL_FLIP_VERTICAL : 0);
        return {static_cast<SDL_RendererFlip>(f), 0};
    }
    if (x && y) return {SDL_FLIP_HORIZONTAL, 90};
    if (x) return {SDL_FLIP_NONE, 90};
    if (y) return {SDL_FLIP_NONE, 270};
    return {SDL_FLIP_VERTICAL, 90};
}

}  // namespace

std::size_t drawTileLayer(ReducedDrawing& out, TextureCache& textures, const TileLayerRenderer& layer,
                          const CameraView& view, TileLayerScratch& scratch) {
    const float unitPixels = view.pixelsPerUnit();
    const Vec2 cell = layer.cellSize();
    const Color color = layer.color();
    const int columns = layer.columns(), rows = layer.rows();
    if (!(unitPixels > 0) || !(cell.x > 0) || !(cell.y > 0) || !(color.a > 0) || columns <= 0 || rows <= 0) return 0;
    const Vec2 origin = layer.object().transform().position().xy();

    // The world box around what the camera shows (turned with the camera when it turns),
    // widened by how far tiles reach out of their cells.
    float halfH = view.halfHeight, halfW = view.halfHeight * view.aspect();
    float turn = view.rotation * kDegToRad, c = std::fabs(std::cos(turn)), s = std::fabs(std::sin(turn));
    float reachX = halfW * c + halfH * s, reachY = halfW * s + halfH * c;
    Vec2 over = layer.overhang();
    int firstColumn, lastColumn, firstUp, lastUp;  // rows counted up from the bottom row
    if (!cellRange(view.position.x - reachX - origin.x - over.x, view.position.x + reachX - origin.x, cell.x, columns,
                   firstColumn, lastColumn) ||
        !cellRange(view.position.y - reachY - origin.y - over.y, view.position.y + reachY - origin.y, cell.y, rows,
                   firstUp, lastUp))
        return 0;

    const auto& images = layer.images();
    // Each image is looked up and tinted once per layer, when a visible cell first needs it.
    std::vector<SDL_Texture*>& texture = scratch.textures;
    std::vector<bool>& looked = scratch.looked;
    texture.assign(images.size(), nullptr);
    looked.assign(images.size(), false);
    const auto& tiles = layer.tiles();
    const auto& cells = layer.cells();
    const float tilePixels = layer.pixelsPerUnit();
    const float width = static_cast<float>(view.screen.width), height = static_cast<float>(view.screen.height);
    const bool turned = view.rotation != 0;

    std::size_t drawn = 0;
    for (int up = firstUp; up <= lastUp; ++up) {
        const int row = rows - 1 - up;
        const float y0 = origin.y + static_cast<float>(up) * cell.y;
        for (int column = firstColumn; column <= lastColumn; ++column) {
            const auto& cl = cells[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                                   static_cast<std::size_t>(column)];
            if (cl.tile == 0 || cl.tile > tiles.size()) continue;
            const auto& tile = tiles[cl.tile - 1];
            if (tile.region.width <= 0 || tile.region.height <= 0) continue;
            if (!looked[tile.image]) {
                looked[tile.image] = true;
                texture[tile.image] = textures.get(images[tile.image]);
                if (SDL_Texture* t = texture[tile.image]) {
                    SDL_SetTextureColorMod(t, colorByte(color.r), colorByte(color.g), colorByte(color.b));
                    SDL_SetTextureAlphaMod(t, colorByte(color.a));
                }
            }
            SDL_Texture* t = texture[tile.image];
            if (!t) continue;

            const bool diagonal = cl.flips & TileLayerRenderer::kFlipDiagonal;
            float w = static_cast<float>(tile.region.width) / tilePixels;
            float h = static_cast<float>(tile.region.height) / tilePixels;
            // The space the tile covers: on its side when flipped diagonally.
            float coverW = diagonal ? h : w, coverH = diagonal ? w : h;
            if (!(coverW * unitPixels <= kLargestDrawnPixels) || !(coverH * unitPixels <= kLargestDrawnPixels)) continue;
            const float x0 = origin.x + static_cast<float>(column) * cell.x;
            ScreenFlip f = screenFlip(cl.flips);
            SDL_Rect src{tile.region.x, tile.region.y, tile.region.width, tile.region.height};

            if (!turned) {
                // Edges land on whole pixels, computed from the world edges, so neighbours meet
                // without gaps or overlaps.
                int left = toPixel((x0 - view.position.x) * unitPixels + width / 2);
                int right = toPixel((x0 + coverW - view.position.x) * unitPixels + width / 2);
                int top = toPixel(height / 2 - (y0 + coverH - view.position.y) * unitPixels);
                int bottom = toPixel(height / 2 - (y0 - view.position.y) * unitPixels);
                int across = right - left, down = bottom - top;
                SDL_Rect dst{left, top, across, down};
                if (diagonal) {
                    // Turned a quarter about its centre, the picture's own rectangle stands
                    // the other way round on the covered space.
                    dst = {left + (across - down) / 2, top + (down - across) / 2, down, across};
                }
                if (f.angle == 0) {
                    out.copy(t, src, dst, f.flip);
                } else {
                    const SDL_FRect turned{static_cast<float>(dst.x), static_cast<float>(dst.y),
                                           static_cast<float>(dst.w), static_cast<float>(dst.h)};
                    out.copyTurned(t, src, turned, f.angle, nullptr, f.flip);
                }
            } else {
                Vec2 centre = view.worldToPicture({x0 + coverW / 2, y0 + coverH / 2});
                SDL_FRect dst{centre.x - w * unitPixels / 2, centre.y - h * unitPixels / 2, w * unitPixels,
                              h * unitPixels};
                double angle = f.angle + static_cast<double>(view.rotation);
                angle -= 360.0 * std::floor(angle / 360.0);
                out.copyTurned(t, src, dst, angle, nullptr, f.flip);
            }
            ++drawn;
        }
    }
    return drawn;
}

}  // namespace host
