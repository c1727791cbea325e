#include "host/ui/detail/TextEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "host/core/Log.h"
#include "host/core/Assets.h"
#include "host/draw/detail/Painter.h"

namespace host {

class TextEngine::Measure : public TextMeasure {
public:
    Measure(TextEngine& engine, std::string font) : engine_(engine), font_(std::move(font)) {}
    float width(int px, bool bold, std::string_view text) override {
        TTF_Font* f = engine_.font(font_, px, bold);
        if (!f || text.empty()) return 0;
        std::string s(text);
        int w = 0, h = 0;
        if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
        return static_cast<float>(w);
    }
    float lineHeight(int px, bool bold) override {
        TTF_Font* f = engine_.font(font_, px, bold);
        return f ? static_cast<float>(TTF_FontHeight(f)) : static_cast<float>(px);
    }
    float ascent(int px, bool bold) override {
        TTF_Font* f = engine_.font(font_, px, bold);
        return f ? static_cast<float>(TTF_FontAscent(f)) : static_cast<float>(px);
    }

private:
    TextEngine& engine_;
    std::string font_;
};

TextEngine::TextEngine(const Assets& assets, Log& log) : assets_(assets), log_(log) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) log_.error(std::string("cannot start the font library: ") + TTF_GetError());
}

TextEngine::~TextEngine() {
    dropTextures();
    for (auto& [key, f] : fonts_)
        if (f) TTF_CloseFont(f);
    if (ttfReady_) TTF_Quit();
}

std::shared_ptr<std::vector<char>> TextEngine::fileBytes(const std::string& path) {
    auto it = files_.find(path);
    if (it != files_.end()) return it->second;
    std::string err;
    std::shared_ptr<std::vector<char>> bytes;
    if (!Assets::safeRelative(path)) {
        log_.error("font '" + path + "': not a path inside the assets");
    } else if (auto text = assets_.read(path, err)) {
        bytes = std::make_shared<std::vector<char>>(text->begin(), text->end());
    } else {
        log_.error("font '" + path + "': " + err);
    }
    files_[path] = bytes;
    return bytes;
}

TTF_Font* TextEngine::font(const std::string& path, int pixelSize, bool bold) {
    if (!ttfReady_) return nullptr;
    const std::string& use = path.empty() ? std::string(kDefaultFont) : path;
    auto key = std::make_tuple(use, pixelSize);
    auto it = fonts_.find(key);
    TTF_Font* f = nullptr;
    if (it != fonts_.end()) {
        f = it->second;
    } else {
        auto bytes = fileBytes(use);
        if (bytes) {
            SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
            f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
            if (!f) log_.error("font '" + use + "': " + TTF_GetError());
            // Pixel fonts stay crisp only without smoothing hints.
            if (f) TTF_SetFontHinting(f, TTF_HINTING_MONO);
        }
        fonts_[key] = f;
        if (!f && use != kDefaultFont) return font(kDefaultFont, pixelSize, bold);
    }
    if (f) {
        int style = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
        if (TTF_GetFontStyle(f) != style) TTF_SetFontStyle(f, style);
    }
    return f;
}

TextMeasure& TextEngine::measure(const std::string& fontPath) {
    auto it = measures_.find(fontPath);
    if (it == measures_.end()) it = measures_.emplace(fontPath, std::make_unique<Measure>(*this, fontPath)).first;
    return *it->second;
}

void TextEngine::draw(Painter& painter, const std::string& fontPath, const PlacedRun& run, Vec2 at, Color tint) {
    if (run.text.empty() || run.text.find_first_not_of(' ') == std::string::npos) return;
    if (renderer_ != painter.renderer()) {
        dropTextures();
        renderer_ = painter.renderer();
    }
    auto key = std::make_tuple(fontPath, run.pixelSize, run.bold, run.text);
    auto it = textures_.find(key);
    if (it == textures_.end()) {
        Texture t;
        if (TTF_Font* f = font(fontPath, run.pixelSize, run.bold)) {
            // White glyphs: the run's colour is applied when the texture is drawn.
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, run.text.c_str(), SDL_Color{255, 255, 255, 255});
            if (s) {
                t.texture = SDL_CreateTextureFromSurface(renderer_, s);
                t.width = s->w;
                t.height = s->h;
                SDL_FreeSurface(s);
                if (t.texture) {
                    SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
                    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
                }
            }
        }
        it = textures_.emplace(key, t).first;
    }
    it->second.lastUsed = frame_;
    if (!it->second.texture) return;
    painter.drawTexture(it->second.texture, nullptr,
                        Rect{std::round(at.x), std::round(at.y), static_cast<float>(it->second.width),
                             static_cast<float>(it->second.height)},
                        run.color * tint);
}

void TextEngine::drawBlock(Painter& painter, const std::string& fontPath, const TextBlock& block, Vec2 topLeft,
                           Color tint, const Color* shadow, float shadowOffset) {
    for (const PlacedRun& r : block.runs) {
        if (shadow) {
            PlacedRun s = r;
            s.color = *shadow;
            s.color.a *= r.color.a;
            draw(painter, fontPath, s, {topLeft.x + r.x + shadowOffset, topLeft.y + r.y + shadowOffset}, tint);
        }
        draw(painter, fontPath, r, {topLeft.x + r.x, topLeft.y + r.y}, tint);
    }
}

void TextEngine::frameEnd() {
    ++frame_;
    // Two seconds at 60 frames a second: long enough for text that blinks or alternates.
    constexpr std::uint64_t kKeep = 120;
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kKeep) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextEngine::dropTextures() {
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
}

}  // namespace host
