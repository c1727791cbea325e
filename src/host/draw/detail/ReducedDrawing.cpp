#include "host/draw/detail/ReducedDrawing.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int ceilDiv(int a, int b) { return -floorDiv(-a, b); }

// A copy of `from` onto `to` with nothing blended or tinted (a straight, nearest-neighbour
// copy, scaled when the rectangles differ).
void plainCopy(SDL_Renderer* renderer, SDL_Texture* from, const SDL_Rect& src, SDL_Texture* to, const SDL_Rect& dst) {
    SDL_SetRenderTarget(renderer, to);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(from, 255, 255, 255);
    SDL_SetTextureAlphaMod(from, 255);
    SDL_SetTextureScaleMode(from, SDL_ScaleModeNearest);
    SDL_RenderCopy(renderer, from, &src, &dst);
}

}  // namespace

ReducedDrawing::~ReducedDrawing() { dropTextures(); }

void ReducedDrawing::dropTextures() {
    if (scratch_) SDL_DestroyTexture(scratch_);
    scratch_ = nullptr;
    scratchWidth_ = scratchHeight_ = 0;
    for (auto& [from, t] : doubled_)
        if (t) SDL_DestroyTexture(t);
    doubled_.clear();
}

void ReducedDrawing::begin(SDL_Renderer* renderer, SDL_Texture* target, int width, int height, int scale) {
    if (renderer != renderer_) dropTextures();
    renderer_ = renderer;
    target_ = target;
    width_ = width;
    height_ = height;
    scale_ = std::max(1, scale);
    scratchDraws_ = 0;
}

bool ReducedDrawing::regionFor(float x0, float y0, float x1, float y1, Region& out) const {
    const int s = scale_, fullW = width_ * s, fullH = height_ * s;
    // Beyond the picture nothing is seen; the clamp also keeps huge values out of int.
    auto cut = [](float v, int high) { return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(high) + 1)); };
    int left = cut(std::floor(x0), fullW), top = cut(std::floor(y0), fullH);
    int right = cut(std::ceil(x1), fullW), bottom = cut(std::ceil(y1), fullH);
    out.x0 = std::max(0, floorDiv(left, s) * s);
    out.y0 = std::max(0, floorDiv(top, s) * s);
    out.x1 = std::min(fullW, ceilDiv(right, s) * s);
    out.y1 = std::min(fullH, ceilDiv(bottom, s) * s);
    return out.x1 > out.x0 && out.y1 > out.y0;
}

template <class Draw>
void ReducedDrawing::throughScratch(const Region& r, Draw&& draw) {
    const int s = scale_, fullW = width_ * s, fullH = height_ * s;
    // The scratch picture is the whole full-size picture, so a picture crossing its edges
    // is cut (and copied by SDL) exactly as it would be at full size; only the region is
    // filled and read.
    if (!scratch_ || scratchWidth_ != fullW || scratchHeight_ != fullH) {
        if (scratch_) SDL_DestroyTexture(scratch_);
        scratch_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, fullW, fullH);
        scratchWidth_ = fullW;
        scratchHeight_ = fullH;
        if (!scratch_) return;
    }
    const SDL_Rect low{r.x0 / s, r.y0 / s, (r.x1 - r.x0) / s, (r.y1 - r.y0) / s};
    const SDL_Rect full{r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0};
    // What is under the picture, enlarged: each block's centre has the pixel it stands for.
    plainCopy(renderer_, target_, low, scratch_, full);
    draw();
    plainCopy(renderer_, scratch_, full, target_, low);
    ++scratchDraws_;
}

SDL_Texture* ReducedDrawing::doubled(SDL_Texture* texture) {
    auto it = doubled_.find(texture);
    if (it == doubled_.end()) {
        Uint32 format = 0;
        int w = 0, h = 0;
        SDL_Texture* made = nullptr;
        if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) == 0 && w > 0 && h > 0) {
            made = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_TARGET, w * 2, h * 2);
            if (made) {
                SDL_Texture* before = SDL_GetRenderTarget(renderer_);
                SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
                SDL_GetTextureBlendMode(texture, &mode);
                Uint8 r = 255, g = 255, b = 255, a = 255;
                SDL_GetTextureColorMod(texture, &r, &g, &b);
                SDL_GetTextureAlphaMod(texture, &a);
                SDL_SetTextureBlendMode(made, SDL_BLENDMODE_NONE);
                SDL_SetRenderTarget(renderer_, made);
                SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
                SDL_RenderClear(renderer_);
                plainCopy(renderer_, texture, SDL_Rect{0, 0, w, h}, made, SDL_Rect{0, 0, w * 2, h * 2});
                SDL_SetTextureBlendMode(texture, mode);
                SDL_SetTextureColorMod(texture, r, g, b);
                SDL_SetTextureAlphaMod(texture, a);
                SDL_SetTextureScaleMode(made, SDL_ScaleModeNearest);
                SDL_SetRenderTarget(renderer_, before);
            }
        }
        it = doubled_.emplace(texture, made).first;
    }
    SDL_Texture* d = it->second;
    if (d) {
        SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
        Uint8 r = 255, g = 255, b = 255, a = 255;
        SDL_GetTextureBlendMode(texture, &mode);
        SDL_GetTextureColorMod(texture, &r, &g, &b);
        SDL_GetTextureAlphaMod(texture, &a);
        SDL_SetTextureBlendMode(d, mode);
        SDL_SetTextureColorMod(d, r, g, b);
        SDL_SetTextureAlphaMod(d, a);
    }
    return d;
}

void ReducedDrawing::copy(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, SDL_RendererFlip flip) {
    const int s = scale_;
    if (s == 1) {
        SDL_RenderCopyEx(renderer_, texture, &src, &dst, 0, nullptr, flip);
        return;
    }
    if (dst.w <= 0 || dst.h <= 0 || src.w <= 0 || src.h <= 0) return;
    const int fullW = width_ * s, fullH = height_ * s;
    // Each art pixel of the picture covering kx x ky whole blocks.
    const bool whole = dst.w % (s * src.w) == 0 && dst.h % (s * src.h) == 0;
    if (whole) {
        const int kx = dst.w / (s * src.w), ky = dst.h / (s * src.h);
        const int phase = s / 2;
        const int left = ceilDiv(dst.x - phase, s), top = ceilDiv(dst.y - phase, s);
        const SDL_Rect low{left, top, kx * src.w, ky * src.h};
        if (flip != SDL_FLIP_NONE) {
            // Mirrored copies take SDL's turning path at either size, which scales into a
            // picture of its own and then blends unscaled: the same arithmetic.
            SDL_RenderCopyEx(renderer_, texture, &src, &low, 0, nullptr, flip);
            return;
        }
        const bool crossesFull = dst.x < 0 || dst.y < 0 || dst.x + dst.w > fullW || dst.y + dst.h > fullH;
        const bool crossesLow = low.x < 0 || low.y < 0 || low.x + low.w > width_ || low.y + low.h > height_;
        const bool unscaled = kx == 1 && ky == 1;
        if (!crossesFull) {
            // At full size this is a scaled copy that blends as it scales; so must this be.
            if (!unscaled) {
                SDL_RenderCopy(renderer_, texture, &src, &low);
                return;
            }
            if (SDL_Texture* d = doubled(texture)) {
                const SDL_Rect twice{src.x * 2, src.y * 2, src.w * 2, src.h * 2};
                SDL_RenderCopy(renderer_, d, &twice, &low);
                return;
            }
        } else if (unscaled || crossesLow) {
            // Across the edge SDL scales into a picture of its own and blends that unscaled;
            // at the art resolution the copy is unscaled, or crosses the edge the same way.
            SDL_RenderCopy(renderer_, texture, &src, &low);
            return;
        }
    }
    Region r;
    if (!regionFor(static_cast<float>(dst.x), static_cast<float>(dst.y), static_cast<float>(dst.x + dst.w),
                   static_cast<float>(dst.y + dst.h), r))
        return;
    throughScratch(r, [&] { SDL_RenderCopyEx(renderer_, texture, &src, &dst, 0, nullptr, flip); });
}

void ReducedDrawing::copyTurned(SDL_Texture* texture, const SDL_Rect& src, const SDL_FRect& dst, double angle,
                                const SDL_FPoint* centre, SDL_RendererFlip flip) {
    if (scale_ == 1) {
        SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, centre, flip);
        return;
    }
    // The box the turned rectangle covers, with room for SDL's rounding of it.
    const float cx = dst.x + (centre ? centre->x : dst.w / 2), cy = dst.y + (centre ? centre->y : dst.h / 2);
    const double turn = angle * 3.14159265358979323846 / 180.0;
    const float c = static_cast<float>(std::cos(turn)), sn = static_cast<float>(std::sin(turn));
    float x0 = cx, y0 = cy, x1 = cx, y1 = cy;
    for (float px : {dst.x, dst.x + dst.w})
        for (float py : {dst.y, dst.y + dst.h}) {
            float dx = px - cx, dy = py - cy;
            float x = cx + dx * c - dy * sn, y = cy + dx * sn + dy * c;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    constexpr float kRoom = 3;
    Region r;
    if (!std::isfinite(x0 + x1 + y0 + y1) || !regionFor(x0 - kRoom, y0 - kRoom, x1 + kRoom, y1 + kRoom, r)) return;
    throughScratch(r, [&] { SDL_RenderCopyExF(renderer_, texture, &src, &dst, angle, centre, flip); });
}

}  // namespace host
