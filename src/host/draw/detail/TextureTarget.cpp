#include "host/draw/detail/TextureTarget.h"

#include <SDL.h>

namespace host {

TextureTarget::TextureTarget(RenderTargets& owner, SDL_Renderer* renderer, int width, int height)
    : owner_(&owner), region_{0, 0, width, height}, owns_(true) {
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
    // A copy replaces what is below it; sprites blend into the target, not the target
    // into what it is copied over.
    if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
}

TextureTarget::TextureTarget(RenderTargets& owner, SDL_Texture* screen, PixelRect region)
    : owner_(&owner), texture_(screen), region_(region) {}

TextureTarget::~TextureTarget() {
    if (owns_ && texture_) SDL_DestroyTexture(texture_);
}

}  // namespace host
