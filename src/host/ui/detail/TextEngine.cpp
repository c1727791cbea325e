/*
 * Opens fonts through SDL_ttf, measures text for the layout and draws laid-out runs as cached
 * textures. Measuring and drawing both get their font from font(), so widths agree with the glyphs
 * drawn. Failures are cached like successes, as null entries, which keeps a missing file from
 * being read and logged every frame. Textures belong to one renderer and age by a counter that
 * frameEnd() advances, so it has to run once a frame.
 */
#include "host/ui/detail/TextEngine.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "host/core/Log.h"
#include "host/core/Assets.h"
#include "host/draw/detail/Painter.h"

namespace host {

// Ties one font path to the engine for the layout code. Without a usable font, widths are 0 but
// line height and ascent fall back to the pixel size, so lines still take up room.
class TextEngine::Measure : public TextMeasure {
public:
    Measure(TextEngine& engine, std::string font) : engine_(engine), font_(std::move(font)) {}
    float width(int px, bool bold, std::string_view text) override {
        TTF_Font* f = engine_.font(font_, px, bold);
        if (!f || text.empty()) return 0;
        // The font library wants a terminated string; one kept buffer saves making one each time.
        std::string& s = engine_.measured_;
        s.assign(text);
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
    // The result is kept because font() must return null without the library, and TTF_Quit must
    // only match a start that worked.
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) log_.error(std::string("cannot start the font library: ") + TTF_GetError());
}

TextEngine::~TextEngine() {
    dropTextures();
    // Fonts have to be closed before TTF_Quit. The file bytes they read from are members,
    // destroyed only after this body ends.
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
    // A null is stored on failure too, so each bad path is read and logged once.
    files_[path] = bytes;
    return bytes;
}

const std::string& TextEngine::boldFile(std::string_view path) {
    auto it = boldFiles_.find(path);
    if (it != boldFiles_.end()) return it->second;
    std::string bold;
    const std::size_t dot = path.rfind('.');
    // The dot must come after the last slash to be an extension: "fonts/ronin.ttf" gives
    // "fonts/ronin-bold.ttf", while "a.b/ronin" has none and gets no bold file.
    if (dot != std::string_view::npos && path.find('/', dot) == std::string_view::npos) {
        bold.assign(path.substr(0, dot));
        bold += "-bold";
        bold += path.substr(dot);
        if (!Assets::safeRelative(bold) || !assets_.exists(bold)) bold.clear();
    }
    return boldFiles_.emplace(std::string(path), std::move(bold)).first->second;
}

TTF_Font* TextEngine::open(std::string_view path, int pixelSize) {
    auto it = fonts_.find(std::tuple<std::string_view, int>(path, pixelSize));
    if (it != fonts_.end()) return it->second;
    std::string name(path);
    TTF_Font* f = nullptr;
    if (auto bytes = fileBytes(name)) {
        // SDL does not copy this memory, and the open font goes on reading glyphs from it, so the
        // bytes must stay in files_ as long as the font is open. The 1 in the next call hands the
        // stream to the font, which closes it.
        SDL_RWops* rw = SDL_RWFromConstMem(bytes->data(), static_cast<int>(bytes->size()));
        f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
        if (!f) log_.error("font '" + name + "': " + TTF_GetError());
        // Pixel fonts stay crisp only without smoothing hints.
        if (f) TTF_SetFontHinting(f, TTF_HINTING_MONO);
    }
    fonts_.emplace(FontKey{std::move(name), pixelSize}, f);
    return f;
}

// Bold tries the drawn bold file first, then the font library's bold style on the regular file. A
// font that cannot be opened is replaced by the default one; the recursion ends there because the
// default is not replaced again.
TTF_Font* TextEngine::font(std::string_view path, int pixelSize, bool bold) {
    if (!ttfReady_) return nullptr;
    const std::string_view use = path.empty() ? std::string_view(kDefaultFont) : path;
    if (bold) {
        const std::string& drawn = boldFile(use);
        if (!drawn.empty())
            if (TTF_Font* f = open(drawn, pixelSize)) {
                // The same file may also have been opened under its own name and left in the bold
                // style, which would thicken it twice.
                if (TTF_GetFontStyle(f) != TTF_STYLE_NORMAL) TTF_SetFontStyle(f, TTF_STYLE_NORMAL);
                return f;
            }
    }
    TTF_Font* f = open(use, pixelSize);
    if (!f && use != kDefaultFont) return font(kDefaultFont, pixelSize, bold);
    if (f) {
        // Regular and made-up bold share one open font, so the style is set at each lookup and
        // holds only until the next one. It is compared first because setting it discards the
        // font's cached glyphs.
        int style = bold ? TTF_STYLE_BOLD : TTF_STYLE_NORMAL;
        if (TTF_GetFontStyle(f) != style) TTF_SetFontStyle(f, style);
    }
    return f;
}

// The map owns the measure, so the reference stays good for the engine's lifetime.
TextMeasure& TextEngine::measure(const std::string& fontPath) {
    auto it = measures_.find(fontPath);
    if (it == measures_.end()) it = measures_.emplace(fontPath, std::make_unique<Measure>(*this, fontPath)).first;
    return *it->second;
}

void TextEngine::draw(Painter& painter, const std::string& fontPath, const PlacedRun& run, Vec2 at, Color tint) {
    drawRun(painter, fontPath, run, run.color * tint, at);
}

void TextEngine::drawRun(Painter& painter, const std::string& fontPath, const PlacedRun& run, Color color, Vec2 at) {
    if (run.text.empty() || run.text.find_first_not_of(' ') == std::string::npos) return;
    // Textures cannot be used with another renderer, so a change empties the cache before the
    // lookup.
    if (renderer_ != painter.renderer()) {
        dropTextures();
        renderer_ = painter.renderer();
    }
    // Colour and position are not in the key, so a run and its shadow share one texture.
    auto it = textures_.find(
        std::tuple<std::string_view, int, bool, std::string_view>(fontPath, run.pixelSize, run.bold, run.text));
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
        // Stored even when rendering failed; the empty entry is tried again only after it has aged
        // out or the cache was dropped.
        it = textures_.emplace(TextKey{fontPath, run.pixelSize, run.bold, run.text}, t).first;
    }
    it->second.lastUsed = frame_;
    if (!it->second.texture) return;
    painter.drawTexture(it->second.texture, nullptr,
                        Rect{std::round(at.x), std::round(at.y), static_cast<float>(it->second.width),
                             static_cast<float>(it->second.height)},
                        color);
}

void TextEngine::drawBlock(Painter& painter, const std::string& fontPath, const TextBlock& block, Vec2 topLeft,
                           Color tint, const Color* shadow, float shadowOffset) {
    for (const PlacedRun& r : block.runs) {
        // The shadow fades with its run, as their alphas are multiplied. It is drawn just before
        // that run, so the glyphs lie on top of it.
        if (shadow) {
            Color s = *shadow;
            s.a *= r.color.a;
            drawRun(painter, fontPath, r, s * tint, {topLeft.x + r.x + shadowOffset, topLeft.y + r.y + shadowOffset});
        }
        drawRun(painter, fontPath, r, r.color * tint, {topLeft.x + r.x, topLeft.y + r.y});
    }
}

void TextEngine::frameEnd() {
    ++frame_;
    // Two seconds at 60 frames a second: long enough for text that blinks or alternates.
    constexpr std::uint64_t kKeep = 120;
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A texture last drawn at frame 10 survives through frame 130 and goes at 131.
        if (frame_ - it->second.lastUsed > kKeep) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

// Fonts and measures stay, so layouts remain valid and drawRun() makes the textures again when
// next needed.
void TextEngine::dropTextures() {
    for (auto& [key, t] : textures_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textures_.clear();
}

}  // namespace host
