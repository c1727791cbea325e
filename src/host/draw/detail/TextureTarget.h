#pragma once
#include "host/draw/Rect.h"
#include "host/draw/RenderTarget.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace host {

// A render target backed by an SDL texture, or by a region of the screen (the destination
// of an after-render hook, which can be drawn into but not read). Host-internal.
class TextureTarget : public RenderTarget {
public:
    // A texture of its own, `width` x `height`; check texture() for failure.
    TextureTarget(RenderTargets& owner, SDL_Renderer* renderer, int width, int height);
    // A region of a texture owned elsewhere (null: the renderer's own output).
    TextureTarget(RenderTargets& owner, SDL_Texture* screen, PixelRect region);
    ~TextureTarget() override;
    TextureTarget(const TextureTarget&) = delete;
    TextureTarget& operator=(const TextureTarget&) = delete;

    int width() const override { return region_.width; }
    int height() const override { return region_.height; }
    void setPointSampling(bool on) override { point_ = on; }
    bool pointSampling() const override { return point_; }
    RenderTargets& targets() const override { return *owner_; }

    SDL_Texture* texture() const { return texture_; }
    PixelRect region() const { return region_; }
    // Whether it can be the source of a copy (the screen cannot).
    bool readable() const { return owns_; }
    void moveRegion(SDL_Texture* screen, PixelRect region) {
        texture_ = screen;
        region_ = region;
    }

private:
    RenderTargets* owner_;
    SDL_Texture* texture_ = nullptr;
    PixelRect region_;
    bool owns_ = false;
    bool point_ = false;
};

}  // namespace host
