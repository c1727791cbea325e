#pragma once
#include <SDL.h>

#include <unordered_map>

namespace host {

// Puts pictures into a camera's picture. A pixelated camera's picture is its art
// resolution: it stands for the full-size picture reduced `scale` times by nearest-neighbour
// sampling, each of its pixels taking the full-size pixel at its block's centre (pixel
// scale * i + scale / 2, as SDL reduces). Callers give the geometry of the full-size
// picture; the pictures come out exactly as a full-size drawing reduced would show them,
// at a sixteenth of the pixels for a scale of 4.
//
// A picture whose full-size rectangle is a whole multiple of its art pixels, unturned, is
// drawn straight at the art resolution, through the same kind of SDL copy (scaled or not)
// that the full-size drawing would make, so the colours blend with the same arithmetic.
// Anything else (turned, or scaled by a fraction) is drawn at full size into a scratch
// picture over the part it covers, filled from the art-resolution picture first, and that
// part is reduced back. With a scale of 1 everything goes straight through. Host-internal.
class ReducedDrawing {
public:
    ReducedDrawing() = default;
    ~ReducedDrawing();
    ReducedDrawing(const ReducedDrawing&) = delete;
    ReducedDrawing& operator=(const ReducedDrawing&) = delete;

    // Draws into `target` (the current render target, `width` x `height` pixels) for a
    // full-size picture `scale` times larger. Textures made for a renderer stay with it.
    void begin(SDL_Renderer* renderer, SDL_Texture* target, int width, int height, int scale);
    int scale() const { return scale_; }

    // An unturned picture: `src` of `texture` onto the whole full-size pixels `dst`,
    // mirrored by `flip`; the texture's colour, alpha and blend modes as set.
    void copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, SDL_RendererFlip flip);
    // A turned picture, as SDL_RenderCopyExF takes it (`centre` null: the middle of `dst`).
    void copyTurned(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                    const SDL_FPoint* centre, SDL_RendererFlip flip);

    // Pictures drawn through the scratch picture since begin (tests check the fast path).
    int scratchDraws() const { return scratchDraws_; }
    // The renderer lost its textures: the scratch picture and doubled sheets go.
    void dropTextures();

private:
    struct Region {
        int x0, y0, x1, y1;  // full-size pixels, multiples of the scale
    };
    // The part of the full-size picture from (x0, y0) to (x1, y1), widened to whole blocks
    // and cut to the picture; false when nothing of it is in the picture.
    bool regionFor(float x0, float y0, float x1, float y1, Region& out) const;
    template <class Draw>
    void throughScratch(const Region& r, Draw&& draw);
    // `texture` at twice its size, the same pixel format, modes copied from it: an
    // unscaled copy made as a halving one blends as SDL's scaled copies do.
    SDL_Texture* doubled(SDL_Texture* texture);

    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    int width_ = 0, height_ = 0, scale_ = 1;
    SDL_Texture* scratch_ = nullptr;
    int scratchWidth_ = 0, scratchHeight_ = 0;
    std::unordered_map<SDL_Texture*, SDL_Texture*> doubled_;
    int scratchDraws_ = 0;
};

}  // namespace host
