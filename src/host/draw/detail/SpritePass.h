#pragma once
#include <cstdint>
#include <vector>

#include "host/draw/CameraView.h"
#include "host/draw/detail/TileLayerDrawing.h"

namespace host {

class PoseInterpolation;
class ReducedDrawing;
class SpriteRenderer;
class TextureCache;
class TileLayerRenderer;

// Draws the running sprite renderers and tile layers into a camera's picture (the current
// render target, through `out`, which may stand for a larger picture reduced) in drawing
// order: sorting layer, order in layer, then farther (greater z) first, then the order the
// renderers were made in. Host-internal; keeps its buffers between frames.
class SpritePass {
public:
    // `view` is the camera on a screen the size of its full-size picture, viewport the
    // whole of it.
    void draw(ReducedDrawing& out, TextureCache& textures, const std::vector<SpriteRenderer*>& sprites,
              const CameraView& view, const PoseInterpolation* interpolation,
              const std::vector<TileLayerRenderer*>& tileLayers = {});
    // Sprites drawn by the last call (tests and benchmarks check culling with it).
    std::size_t drawn() const { return drawn_; }
    // Tiles of tile layers drawn by the last call.
    std::size_t tilesDrawn() const { return tilesDrawn_; }

private:
    struct Item {
        int layer;
        int order;
        float z;
        std::uint64_t sequence;
        SpriteRenderer* sprite;
        TileLayerRenderer* tiles;  // set instead of the sprite for a tile layer
    };
    void drawSprite(ReducedDrawing& out, TextureCache& textures, const SpriteRenderer& s, const CameraView& view,
                    const PoseInterpolation* interpolation);

    std::vector<Item> items_;
    TileLayerScratch tileScratch_;
    std::size_t drawn_ = 0;
    std::size_t tilesDrawn_ = 0;
};

}  // namespace host
