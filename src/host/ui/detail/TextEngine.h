#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "host/core/Vec.h"
#include "host/draw/Rect.h"
#include "host/ui/TextLayout.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace host {

class Assets;
class Log;
class Painter;

// Fonts (by asset path and pixel size) and the textures of the text drawn with them, on
// SDL_ttf. A font file is read once; a texture that has not been drawn for a while is
// let go, so counters that change every frame do not pile textures up. Bold text uses the
// font's drawn bold weight, "NAME-bold.ttf" beside "NAME.ttf", where there is one: the
// font library's made-up bold smears a pixel font by a fraction of its pixels. Host-internal.
class TextEngine {
public:
    static constexpr const char* kDefaultFont = "fonts/ronin.ttf";

    TextEngine(const Assets& assets, Log& log);
    ~TextEngine();
    TextEngine(const TextEngine&) = delete;
    TextEngine& operator=(const TextEngine&) = delete;

    // Measures with the named font (the default font when it cannot be loaded).
    TextMeasure& measure(const std::string& font);
    // Draws one run with its top-left corner at `at` (screen pixels).
    void draw(Painter& painter, const std::string& font, const PlacedRun& run, Vec2 at, Color tint = {});
    // Lays out and draws a whole block inside `box` (screen pixels).
    void drawBlock(Painter& painter, const std::string& font, const TextBlock& block, Vec2 boxTopLeft, Color tint = {},
                   const Color* shadow = nullptr, float shadowOffset = 1);
    // Once a frame: lets go of textures not drawn lately.
    void frameEnd();
    // The renderer lost its textures (a phone's app went to the background).
    void dropTextures();
    std::size_t textureCount() const { return textures_.size(); }

private:
    struct Font;
    class Measure;
    struct Texture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        std::uint64_t lastUsed = 0;
    };
    TTF_Font* font(std::string_view path, int pixelSize, bool bold);
    TTF_Font* open(std::string_view path, int pixelSize);
    // The bold weight's file of a font ("" when it has none), found once a font.
    const std::string& boldFile(std::string_view path);
    std::shared_ptr<std::vector<char>> fileBytes(const std::string& path);
    void drawRun(Painter& painter, const std::string& font, const PlacedRun& run, Color color, Vec2 at);

    // Keys of fonts and text textures, found by views so that a lookup builds no strings.
    struct FontKey {
        std::string path;
        int pixelSize;
    };
    struct TextKey {
        std::string font;
        int pixelSize;
        bool bold;
        std::string text;
    };
    struct KeyLess {
        using is_transparent = void;
        static auto view(const FontKey& k) { return std::tuple<std::string_view, int>(k.path, k.pixelSize); }
        static auto view(const TextKey& k) {
            return std::tuple<std::string_view, int, bool, std::string_view>(k.font, k.pixelSize, k.bold, k.text);
        }
        template <class T>
        static const T& view(const T& t) {
            return t;
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return view(a) < view(b);
        }
    };

    const Assets& assets_;
    Log& log_;
    bool ttfReady_ = false;
    std::map<std::string, std::shared_ptr<std::vector<char>>, std::less<>> files_;  // null: failed
    std::map<FontKey, TTF_Font*, KeyLess> fonts_;
    std::map<std::string, std::string, std::less<>> boldFiles_;
    std::map<std::string, std::unique_ptr<Measure>, std::less<>> measures_;
    std::map<TextKey, Texture, KeyLess> textures_;
    std::string measured_;  // the text being measured, kept for its room
    SDL_Renderer* renderer_ = nullptr;
    std::uint64_t frame_ = 0;
};

}  // namespace host
