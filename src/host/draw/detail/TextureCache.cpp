/*
 * Decodes an image the first time it is asked for and keeps the outcome by name, so a failed one
 * is not read again until the cache is cleared.
 */
#include "host/draw/detail/TextureCache.h"

#include <SDL.h>
#include <SDL_image.h>

#include "host/core/Log.h"
#include "host/core/Assets.h"

namespace host {

// The renderer must still exist here, since destroying it frees its textures too.
TextureCache::~TextureCache() { clear(); }

void TextureCache::clear() {
    for (auto& [name, t] : textures_)
        if (t) SDL_DestroyTexture(t);
    textures_.clear();
}

SDL_Texture* TextureCache::get(const std::string& image) {
    auto it = textures_.find(image);
    if (it != textures_.end()) return it->second;
    SDL_Texture* texture = nullptr;
    std::string err;
    if (auto bytes = assets_.read(image, err)) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        // The 1 makes SDL_image close `rw` even when decoding fails.
        if (SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr) {
            texture = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_FreeSurface(s);
        }
        // SDL_image shares SDL's error text, so this covers a failed texture creation too.
        if (!texture) err = image + ": " + IMG_GetError();
    }
    if (texture) {
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    } else {
        log_.error("picture image not drawn: " + err);
    }
    textures_.emplace(image, texture);
    return texture;
}

}  // namespace host
