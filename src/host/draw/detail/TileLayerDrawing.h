#pragma once
#include <cstddef>
#include <vector>

#include "host/draw/CameraView.h"

struct SDL_Texture;

namespace host {

class ReducedDrawing;
class TextureCache;
class TileLayerRenderer;

// The per-layer lists of textures looked up, kept by the caller for their room.
struct TileLayerScratch {
    std::vector<SDL_Texture*> textures;
    std::vector<bool> looked;
};

// Draws the tiles of `layer` that `view` shows through `out` and returns how many it drew.
// `view` is the camera on a screen the size of its full-size picture, as the sprite pass
// gets it. Host-internal.
std::size_t drawTileLayer(ReducedDrawing& out, TextureCache& textures, const TileLayerRenderer& layer,
                          const CameraView& view, TileLayerScratch& scratch);

}  // namespace host
