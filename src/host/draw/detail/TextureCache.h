#pragma once
#include <map>
#include <string>
#include <string_view>

struct SDL_Renderer;
struct SDL_Texture;

namespace host {

class Assets;
class Log;

// The sheet images of pictures as textures of one renderer, each loaded once, sampled
// nearest-neighbour so that art pixels stay crisp at any scale. Host-internal.
class TextureCache {
public:
    TextureCache(SDL_Renderer* renderer, const Assets& assets, Log& log)
        : renderer_(renderer), assets_(assets), log_(log) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // Null when the image cannot be loaded (said once in the log).
    SDL_Texture* get(const std::string& image);
    // The renderer lost its textures (a phone's app went to the background): load again.
    void clear();

private:
    SDL_Renderer* renderer_;
    const Assets& assets_;
    Log& log_;
    std::map<std::string, SDL_Texture*, std::less<>> textures_;  // null: failed
};

}  // namespace host
