#pragma once
#include <cstddef>

#include "host/draw/CameraView.h"

struct SDL_Renderer;

namespace host {

class TextureCache;
class TileLayerRenderer;

// Draws the tiles of `layer` that `view` shows into the current render target and returns
// how many it drew. `view` is the camera on a screen the size of its picture, as the sprite
// pass gets it. Host-internal.
std::size_t drawTileLayer(SDL_Renderer* renderer, TextureCache& textures, const TileLayerRenderer& layer,
                          const CameraView& view);

}  // namespace host
