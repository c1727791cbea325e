/*
 * Composes each frame from the registered cameras, sprites, tile layers and overlays, in a window
 * or on a headless surface. Every frame frameBegin must come before draw, since it replaces lost
 * textures and follows the window's size. Each running camera is drawn into a picture of its own,
 * which the after-render hooks or a plain blit put onto the frame; overlays and debug lines
 * follow. In a window the frame is itself a texture, copied to the window last, so readScreen can
 * read it back afterwards.
 */
#include "host/draw/Draw.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "host/core/App.h"
#include "host/core/PoseInterpolation.h"
#include "host/draw/Camera.h"
#include "host/draw/DrawPose.h"
#include "host/draw/ImageFile.h"
#include "host/draw/Overlay.h"
#include "host/draw/detail/Painter.h"
#include "host/draw/PictureCatalog.h"
#include "host/draw/detail/ReducedDrawing.h"
#include "host/draw/detail/SpritePass.h"
#include "host/draw/SpriteRenderer.h"
#include "host/draw/detail/TextureCache.h"
#include "host/draw/detail/TextureTarget.h"
#include "host/draw/TileLayerRenderer.h"
#include "host/window/detail/NativeWindow.h"

namespace host {

namespace {
constexpr int kMaxTargetSide = 8192;

// A driver whose details cannot be read still gets an empty name, because a position in this list
// is passed to SDL as the driver's index and must not shift.
std::vector<std::string> renderDrivers() {
    std::vector<std::string> names;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        names.emplace_back(SDL_GetRenderDriverInfo(i, &info) == 0 && info.name ? info.name : "");
    }
    return names;
}

// The camera as it is drawn this frame (at its smoothed pose if it rides a body).
CameraView drawnView(const Camera& camera, const PoseInterpolation* interpolation, ScreenSize screen) {
    // The view comes from the object's transform; its position and rotation are then replaced by
    // the drawn pose, so the camera moves in step with the smoothed sprites.
    CameraView v = camera.view();
    DrawPose pose = drawPoseOf(camera.object(), interpolation);
    v.position = pose.position;
    v.rotation = pose.rotation;
    v.screen = screen;
    return v;
}
}  // namespace

// A point outside the image gives a default pixel. Rows are packed without padding, three bytes a
// pixel: in an image 4 wide, (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
ScreenImage::Pixel ScreenImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

struct Draw::Impl {
    Impl(App& a, DrawOptions o) : app(a), options(std::move(o)), pictures(a.assets()) {}

    App& app;
    DrawOptions options;
    PictureCatalog pictures;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* offscreen = nullptr;  // the headless screen
    SDL_Texture* frame = nullptr;      // in a window: the finished frame, before the development overlay
    ScreenSize frameSize;
    ScreenSize screen;
    std::string rendererName;
    std::unique_ptr<TextureCache> textures;
    SpritePass pass;
    ReducedDrawing reduced;

    std::vector<SpriteRenderer*> sprites;
    // Shared by sprites and tile layers, so no two registrations get the same number, whichever
    // kind they are.
    std::uint64_t nextSequence = 1;
    std::vector<TileLayerRenderer*> tileLayers;
    std::size_t tilesDrawn = 0;
    std::vector<Camera*> cameras;
    // One picture per camera, kept between frames and keyed by address. The entry must go when the
    // camera is removed, or a later camera at the same address would inherit it.
    std::map<Camera*, std::unique_ptr<TextureTarget>> sources;
    // A pooled picture lent to after-render hooks. It is held by pointer so that the reference a
    // hook was given stays valid when the list grows.
    struct Temporary {
        std::unique_ptr<TextureTarget> target;
        bool inUse = false;
    };
    std::vector<Temporary> temporaries;
    std::vector<Overlay*> overlays;
    // Kept between frames for their room: the overlays in painting order, the cameras drawn.
    std::vector<Overlay*> overlayOrder;
    std::vector<Camera*> drawing;
    std::map<std::string, std::shared_ptr<Color>, std::less<>> materials;

    // Set by the window's event handler and acted on in the next frameBegin, so textures are not
    // destroyed in the middle of event handling.
    bool texturesLost = false;
    // True once the current frame picture holds a finished frame; cleared when that picture is
    // replaced, so readScreen does not return blank pixels.
    bool frameDrawn = false;
    bool warnedLeak = false;
    bool warnedBlit = false;
    // The window size the frame picture last failed at: it is tried again every frame, but
    // said once per size.
    ScreenSize frameFailedAt;

    bool windowed() const { return options.window != nullptr; }
    // Where the frame is composed: the frame texture in a window, the offscreen surface headless.
    SDL_Texture* screenTexture() const { return frame; }

    void openHeadless();
    void openWindow();
    void followWindow();
    void dropTextures();
    TextureTarget* sourceFor(Camera& camera, int width, int height, RenderTargets& owner);
    void drawCamera(Draw& self, Camera& camera, const PoseInterpolation* interpolation);
    void paintOverlays();
    void drawDebugLines(const PoseInterpolation* interpolation);
    void takeBackTemporaries();
    bool enlargeOntoScreen(const TextureTarget& from, const TextureTarget& to);

    // The picture being enlarged onto the headless screen, kept for its room.
    std::vector<Uint32> enlarging;
};

// A nearest-neighbour enlargement onto the headless screen, the last step of a pixelated
// camera: SDL's general scaler takes about a nanosecond a pixel of a 1280 x 720 screen,
// most of a frame. Here each source row is widened once and the rows it covers are copies
// of it. The source pixel of each screen pixel is chosen with the arithmetic of SDL's
// nearest-neighbour scaler (a 16.16 step, starting half a step in), so the screen is the
// same, pixel for pixel, as SDL's copy would make it.
bool Draw::Impl::enlargeOntoScreen(const TextureTarget& from, const TextureTarget& to) {
    // Returning false means nothing was written and blit falls back to SDL's copy. A destination
    // that is neither readable nor backed by a texture is the headless screen itself.
    if (windowed() || !offscreen || !from.pointSampling() || to.readable() || to.texture()) return false;
    // The rows are written straight into the surface's memory as 32-bit pixels, which needs
    // exactly this format and a surface that can be written without locking.
    if (offscreen->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(offscreen)) return false;
    const PixelRect r = to.region();
    const int sw = from.width(), sh = from.height();
    // Writing directly skips SDL's clipping, so the region must lie wholly inside the surface. A
    // region smaller than the source in either direction is left to SDL.
    if (sw <= 0 || sh <= 0 || r.width < sw || r.height < sh || r.x < 0 || r.y < 0 || r.x + r.width > offscreen->w ||
        r.y + r.height > offscreen->h)
        return false;
    enlarging.resize(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh));
    SDL_Texture* before = SDL_GetRenderTarget(renderer);
    SDL_SetRenderTarget(renderer, from.texture());
    // Reading flushes what is queued, so the screen below is finished before it is written.
    int rc = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, enlarging.data(), sw * 4);
    // The earlier target is restored before the result is checked, so a failed read leaves the
    // renderer as it was for the fallback copy.
    SDL_SetRenderTarget(renderer, before);
    if (rc != 0) return false;
    // Widening 320 pixels to 1280 gives a step of 16384, a quarter in 16.16. Starting at 8192, the
    // first four columns stay below 65536 and take source pixel 0; the fifth reaches 73728 and
    // takes pixel 1.
    const Uint64 stepX = (static_cast<Uint64>(sw) << 16) / static_cast<Uint64>(r.width);
    const Uint64 stepY = (static_cast<Uint64>(sh) << 16) / static_cast<Uint64>(r.height);
    auto* base = static_cast<Uint8*>(offscreen->pixels);
    const std::size_t rowBytes = static_cast<std::size_t>(r.width) * 4;
    Uint64 y = stepY / 2;
    int lastRow = -1;
    Uint32* lastLine = nullptr;
    for (int dy = 0; dy < r.height; ++dy, y += stepY) {
        const int row = static_cast<int>(y >> 16);
        // The pitch counts bytes, so the row is found on the byte pointer first and r.x is added
        // after the cast, in whole pixels.
        auto* line = reinterpret_cast<Uint32*>(base + static_cast<std::size_t>(r.y + dy) * offscreen->pitch) + r.x;
        if (row == lastRow) {
            std::memcpy(line, lastLine, rowBytes);
        } else {
            const Uint32* src = enlarging.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(sw);
            Uint64 x = stepX / 2;
            for (int dx = 0; dx < r.width; ++dx, x += stepX) line[dx] = src[x >> 16];
            lastRow = row;
        }
        lastLine = line;
    }
    return true;
}

// Gives an index into the list, or -1, which SDL takes as leave to pick a driver itself. A driver
// asked for by name but not listed gives -1 too, without trying the preferred one.
int chooseRenderDriver(const std::string& asked, const std::vector<std::string>& available) {
    auto find = [&](const std::string& name) {
        for (std::size_t i = 0; i < available.size(); ++i)
            if (available[i] == name) return static_cast<int>(i);
        return -1;
    };
    if (!asked.empty()) return find(asked);
    return find("opengles2");
}

void Draw::Impl::openHeadless() {
    screen = {std::max(0, options.width), std::max(0, options.height)};
    // The surface is at least 1 x 1 so that a renderer can exist even for an empty screen. The
    // screen size itself stays at zero, and draw skips such a frame.
    offscreen = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, screen.width), std::max(1, screen.height), 32,
                                               SDL_PIXELFORMAT_ARGB8888);
    if (offscreen) renderer = SDL_CreateSoftwareRenderer(offscreen);
    if (!renderer) app.log().error(std::string("cannot make the offscreen renderer: ") + SDL_GetError());
}

void Draw::Impl::openWindow() {
    SDL_Window* w = detail::sdlWindow(*options.window);
    Uint32 flags = SDL_RENDERER_TARGETTEXTURE;
    if (options.vsync) flags |= SDL_RENDERER_PRESENTVSYNC;
    const std::vector<std::string> drivers = renderDrivers();
    int index = chooseRenderDriver(options.driver, drivers);
    if (!options.driver.empty() && (index < 0 || drivers[static_cast<std::size_t>(index)] != options.driver))
        app.log().warning("no render driver '" + options.driver + "'; using the best one");
    renderer = SDL_CreateRenderer(w, index, flags | SDL_RENDERER_ACCELERATED);
    // The preferred driver can be listed and still fail to start (no GLES on the machine).
    if (!renderer && index >= 0 && options.driver.empty()) renderer = SDL_CreateRenderer(w, -1, flags | SDL_RENDERER_ACCELERATED);
    // Software is the last resort. A driver asked for by name that is listed but fails to start
    // comes straight here, since the second accelerated attempt is made only when none was named.
    if (!renderer) {
        app.log().warning(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
        renderer = SDL_CreateRenderer(w, -1, flags | SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        app.log().error(std::string("cannot make a renderer for the window: ") + SDL_GetError());
        return;
    }
    detail::addEventHandler(*options.window, [this](const SDL_Event& e) {
        // Key repeats are ignored, otherwise holding F3 would flicker the lines on and off.
        if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F3 && !e.key.repeat) {
            app.debugLines().setVisible(!app.debugLines().visible());
            return true;
        }
        if (e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET) texturesLost = true;
        return false;
    });
    followWindow();
}

void Draw::Impl::followWindow() {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    screen = {std::max(0, w), std::max(0, h)};
    // An unchanged size keeps the existing picture. After a failed attempt there is no picture, so
    // this does not return early and creation is tried again next frame.
    if (screen == frameSize && frame) return;
    if (frame) SDL_DestroyTexture(frame);
    frame = nullptr;
    frameSize = screen;
    if (screen.width > 0 && screen.height > 0) {
        frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, screen.width, screen.height);
        if (frame) {
            // The frame is copied over the whole window, so its pixels replace what is there
            // instead of blending by their alpha.
            SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
            frameFailedAt = {};
        } else if (frameFailedAt != screen) {
            app.log().error(std::string("cannot make the frame picture: ") + SDL_GetError());
            frameFailedAt = screen;
        }
    }
    // The new picture has nothing in it yet, so readScreen refuses until draw has run again.
    frameDrawn = false;
}

// Everything made with the renderer goes at once, and references handed out by getTemporary end
// here. Pictures are made again on demand; the frame comes back through followWindow.
void Draw::Impl::dropTextures() {
    reduced.dropTextures();
    textures->clear();
    sources.clear();
    temporaries.clear();
    if (frame) SDL_DestroyTexture(frame);
    frame = nullptr;
    frameSize = {};
    frameDrawn = false;
}

// Reuses the camera's picture while its size holds. A change of size makes a new one but carries
// the sampling choice over, since that is a setting and not part of the pixels. Null means no
// texture could be made and the camera is skipped.
TextureTarget* Draw::Impl::sourceFor(Camera& camera, int width, int height, RenderTargets& owner) {
    auto& slot = sources[&camera];
    if (!slot || slot->width() != width || slot->height() != height) {
        bool point = slot && slot->pointSampling();
        slot = std::make_unique<TextureTarget>(owner, renderer, width, height);
        slot->setPointSampling(point);
        if (!slot->texture()) app.log().error(std::string("cannot make a camera picture: ") + SDL_GetError());
    }
    return slot->texture() ? slot.get() : nullptr;
}

void Draw::Impl::drawCamera(Draw& self, Camera& camera, const PoseInterpolation* interpolation) {
    CameraView view = drawnView(camera, interpolation, screen);
    PixelRect rect = view.pixelRect();
    if (rect.empty()) return;
    // A pixelated camera whose viewport is a whole multiple of its art resolution draws
    // straight at that resolution.
    int scale = 1;
    // Both directions must give the same factor. A 1280 x 720 viewport with 320 x 180 art draws at
    // scale 4; with 320 x 240 art the factors are 4 and 3, so it draws at full size.
    if (ScreenSize art = camera.pixelation(); art.width > 0 && art.height > 0 && rect.width % art.width == 0 &&
                                              rect.height % art.height == 0 &&
                                              rect.width / art.width == rect.height / art.height)
        scale = rect.width / art.width;
    TextureTarget* source = sourceFor(camera, rect.width / scale, rect.height / scale, self);
    if (!source) return;

    SDL_SetRenderTarget(renderer, source->texture());
    Color bg = camera.backgroundColor();
    SDL_SetRenderDrawColor(renderer, colorByte(bg.r), colorByte(bg.g), colorByte(bg.b), colorByte(bg.a));
    SDL_RenderClear(renderer);
    // The picture has its own origin, so the viewport becomes the whole of it. The screen size
    // stays that of the full viewport even for a pixelated camera; the reduction is handed to
    // `reduced` as the scale.
    CameraView inPicture = view;
    inPicture.viewport = {0, 0, 1, 1};
    inPicture.screen = {rect.width, rect.height};
    reduced.begin(renderer, source->texture(), source->width(), source->height(), scale);
    pass.draw(reduced, *textures, sprites, inPicture, interpolation, tileLayers);
    tilesDrawn += pass.tilesDrawn();

    // The destination is the camera's rectangle on the frame, not the whole frame, so a hook's
    // result lands where the viewport is.
    TextureTarget destination(self, screenTexture(), rect);
    if (!app.runAfterRenderHooks(camera.object(), *source, destination)) {
        // Nearest sampling keeps enlarged art sharp. The earlier setting is put back because the
        // picture is reused next frame and sourceFor carries the setting on.
        bool point = source->pointSampling();
        source->setPointSampling(true);
        self.blit(*source, destination);
        source->setPointSampling(point);
    }
}

// Paints lower drawing orders first, so higher ones end up on top. The sorted copy leaves the
// registration order intact, and it is that order which decides between equals.
void Draw::Impl::paintOverlays() {
    if (overlays.empty()) return;
    std::vector<Overlay*>& order = overlayOrder;
    order.assign(overlays.begin(), overlays.end());
    // A stable insertion sort: there are a handful of overlays, and std::stable_sort would
    // take a buffer from the heap every frame.
    for (std::size_t i = 1; i < order.size(); ++i) {
        Overlay* o = order[i];
        const int key = o->drawingOrder();
        std::size_t j = i;
        // Only strictly greater keys move up, which keeps equals in place: overlays A, B and C
        // with orders 2, 1 and 1 are painted B, C, A.
        for (; j > 0 && order[j - 1]->drawingOrder() > key; --j) order[j] = order[j - 1];
        order[j] = o;
    }
    SDL_SetRenderTarget(renderer, screenTexture());
    Painter painter(renderer, *textures, screen);
    for (Overlay* o : order) {
        o->paint(painter);
        // Clears whatever clip the overlay left set, so it cannot cut off the next one.
        painter.setClip(nullptr);
    }
}

// Draws onto the render target the caller has set. Lines are placed through the main camera's
// drawn pose, so they sit on the smoothed sprites, and are clipped to its viewport.
void Draw::Impl::drawDebugLines(const PoseInterpolation* interpolation) {
    const auto& lines = app.debugLines().lines();
    Camera* cam = Camera::main(app);
    if (lines.empty() || !cam) return;
    CameraView view = drawnView(*cam, interpolation, screen);
    PixelRect r = view.pixelRect();
    Painter painter(renderer, *textures, screen);
    painter.setClip(&r);
    for (const auto& l : lines) painter.drawLine(view.worldToScreen(l.from), view.worldToScreen(l.to), l.color);
    painter.setClip(nullptr);
}

// Runs once per draw, after the cameras, and also when the frame is skipped. Targets still lent
// out return to the pool with their textures kept; the warning is given only the first time.
void Draw::Impl::takeBackTemporaries() {
    bool leaked = false;
    for (auto& t : temporaries) {
        leaked = leaked || t.inUse;
        t.inUse = false;
    }
    if (leaked && !warnedLeak) {
        app.log().warning("an after-render hook kept a temporary render target past its frame; taken back");
        warnedLeak = true;
    }
}

Draw::Draw(App& app, DrawOptions options) : impl_(std::make_unique<Impl>(app, std::move(options))) {
    if (impl_->windowed())
        impl_->openWindow();
    else
        impl_->openHeadless();
    // The texture cache below is made even without a renderer, so code that reaches for it finds
    // an object; draw and frameBegin return early in that case.
    if (impl_->renderer) {
        SDL_RendererInfo info;
        if (SDL_GetRendererInfo(impl_->renderer, &info) == 0) impl_->rendererName = info.name;
        app.log().info("drawing with the " + impl_->rendererName + " renderer");
        SDL_SetRenderDrawBlendMode(impl_->renderer, SDL_BLENDMODE_BLEND);
    }
    impl_->textures = std::make_unique<TextureCache>(impl_->renderer, app.assets(), app.log());
}

Draw::~Draw() {
    // Sprites and tile layers can outlive this service, so their back pointers are cleared before
    // it goes.
    for (SpriteRenderer* s : impl_->sprites) s->draw_ = nullptr;
    for (TileLayerRenderer* t : impl_->tileLayers) t->draw_ = nullptr;
    impl_->reduced.dropTextures();
    // The order matters: textures belong to the renderer and must go before it, and the software
    // renderer draws into the offscreen surface, which must therefore be freed last.
    impl_->textures.reset();
    impl_->sources.clear();
    impl_->temporaries.clear();
    if (impl_->frame) SDL_DestroyTexture(impl_->frame);
    if (impl_->renderer) SDL_DestroyRenderer(impl_->renderer);
    if (impl_->offscreen) SDL_FreeSurface(impl_->offscreen);
}

bool Draw::ready() const { return impl_->renderer != nullptr; }
std::string Draw::rendererName() const { return impl_->rendererName; }
ScreenSize Draw::screenSize() const { return impl_->screen; }
Camera* Draw::mainCamera() const { return Camera::main(impl_->app); }
PictureCatalog& Draw::pictures() { return impl_->pictures; }
const std::vector<Camera*>& Draw::cameras() const { return impl_->cameras; }

void Draw::addOverlay(Overlay& overlay) {
    // Adding an overlay twice has no effect, so it is painted once and a single removal is enough.
    if (std::find(impl_->overlays.begin(), impl_->overlays.end(), &overlay) == impl_->overlays.end())
        impl_->overlays.push_back(&overlay);
}

void Draw::removeOverlay(Overlay& overlay) {
    auto& v = impl_->overlays;
    v.erase(std::remove(v.begin(), v.end(), &overlay), v.end());
}

// The sprite remembers its place in the list, which lets remove find it without a search.
void Draw::add(SpriteRenderer& r) {
    r.drawIndex_ = impl_->sprites.size();
    r.sequence_ = impl_->nextSequence++;
    impl_->sprites.push_back(&r);
}

void Draw::remove(SpriteRenderer& r) {
    auto& v = impl_->sprites;
    // A sprite that is not in the list, or was already removed, fails this check and nothing
    // changes.
    if (r.drawIndex_ >= v.size() || v[r.drawIndex_] != &r) return;
    // The drawing order comes from the sort keys, so the list's own order does not matter.
    v[r.drawIndex_] = v.back();
    v[r.drawIndex_]->drawIndex_ = r.drawIndex_;
    v.pop_back();
}

void Draw::add(TileLayerRenderer& t) {
    t.sequence_ = impl_->nextSequence++;
    impl_->tileLayers.push_back(&t);
}

// Tile layers do not store their position, so removal searches the list.
void Draw::remove(TileLayerRenderer& t) {
    auto& v = impl_->tileLayers;
    v.erase(std::remove(v.begin(), v.end(), &t), v.end());
}

std::size_t Draw::tilesDrawn() const { return impl_->tilesDrawn; }

// Cameras are drawn in the order they were added, so where viewports overlap the later one is
// copied over the earlier. Camera::main also uses this order to choose among them.
void Draw::add(Camera& c) { impl_->cameras.push_back(&c); }

void Draw::remove(Camera& c) {
    auto& v = impl_->cameras;
    v.erase(std::remove(v.begin(), v.end(), &c), v.end());
    impl_->sources.erase(&c);
}

// The same name gives the same colour object, so a change made through one holder is seen by all.
// It starts white, and the map keeps its own share, so the colour outlasts its users.
std::shared_ptr<Color> Draw::sharedMaterial(const std::string& name) {
    auto& slot = impl_->materials[name];
    if (!slot) slot = std::make_shared<Color>(1, 1, 1, 1);
    return slot;
}

void Draw::frameBegin() {
    if (!impl_->renderer) return;
    if (impl_->texturesLost) {
        // Lost textures are dropped before followWindow runs, so the frame picture is made again
        // in this same call.
        impl_->dropTextures();
        impl_->texturesLost = false;
    }
    if (impl_->windowed()) impl_->followWindow();
}

void Draw::draw() {
    Impl& d = *impl_;
    // A minimised window or a missing frame picture skips the drawing, but lent temporaries are
    // still reclaimed.
    if (!d.renderer || d.screen.width <= 0 || d.screen.height <= 0 || (d.windowed() && !d.frame)) {
        d.takeBackTemporaries();
        return;
    }
    SDL_SetRenderTarget(d.renderer, d.screenTexture());
    // Opaque black shows wherever no camera's viewport covers the screen.
    SDL_SetRenderDrawColor(d.renderer, 0, 0, 0, 255);
    SDL_RenderClear(d.renderer);

    const auto* interpolation = d.app.service<PoseInterpolation>();
    d.tilesDrawn = 0;
    // A hook may make objects (and so cameras); those draw from the next frame.
    std::vector<Camera*>& cameras = d.drawing;
    cameras.assign(d.cameras.begin(), d.cameras.end());
    for (Camera* c : cameras)
        if (c->running()) d.drawCamera(*this, *c, interpolation);
    d.takeBackTemporaries();
    d.paintOverlays();

    // Set again because paintOverlays returns without touching the target when there are no
    // overlays.
    SDL_SetRenderTarget(d.renderer, d.screenTexture());
    // Lines drawn here become part of the frame and so of captures. Otherwise they go straight
    // onto the window after the copy below, where readScreen does not see them.
    if (d.options.debugLinesInCaptures) d.drawDebugLines(interpolation);
    d.frameDrawn = true;
    if (d.windowed()) {
        // A null target is the window itself; the finished frame is stretched over all of it
        // before presenting.
        SDL_SetRenderTarget(d.renderer, nullptr);
        SDL_RenderCopy(d.renderer, d.frame, nullptr, nullptr);
        if (d.app.debugLines().visible() && !d.options.debugLinesInCaptures) d.drawDebugLines(interpolation);
        SDL_RenderPresent(d.renderer);
    }
}

// Reads the composed frame, not the window. On failure the reason is in `error`, and after a
// failed read `out` already has its size, so its contents count only when this returns true.
bool Draw::readScreen(ScreenImage& out, std::string& error) {
    Impl& d = *impl_;
    if (!d.renderer) {
        error = "there is no renderer";
        return false;
    }
    if (!d.frameDrawn) {
        error = "no frame has been drawn yet";
        return false;
    }
    out.width = d.screen.width;
    out.height = d.screen.height;
    // Three bytes a pixel without row padding, matching the pitch given to SDL below: 1280 x 720
    // takes 2764800 bytes.
    out.rgb.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 3, 0);
    SDL_Texture* before = SDL_GetRenderTarget(d.renderer);
    SDL_SetRenderTarget(d.renderer, d.screenTexture());
    int rc = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_RGB24, out.rgb.data(), out.width * 3);
    SDL_SetRenderTarget(d.renderer, before);
    if (rc != 0) {
        error = std::string("cannot read the screen: ") + SDL_GetError();
        return false;
    }
    return true;
}

bool Draw::capture(const std::string& pngPath, std::string& error) {
    ScreenImage img;
    // The file is written only when the read succeeded; either step fills in the error.
    return readScreen(img, error) && writePngFile(pngPath, img, error);
}

// Lends a picture of exactly the clamped size, so 0 becomes 1 and 10000 becomes 8192. A reused one
// still holds its earlier pixels, so the borrower must overwrite or clear it. When the texture
// cannot be made a target is returned all the same, and blit ignores it.
RenderTarget& Draw::getTemporary(int width, int height, int depthBits) {
    (void)depthBits;  // a 2D picture needs no depth buffer
    Impl& d = *impl_;
    width = std::clamp(width, 1, kMaxTargetSide);
    height = std::clamp(height, 1, kMaxTargetSide);
    for (auto& t : d.temporaries)
        if (!t.inUse && t.target->width() == width && t.target->height() == height) {
            t.inUse = true;
            // An earlier borrower may have switched to nearest sampling, so each loan starts from
            // the same setting.
            t.target->setPointSampling(false);
            return *t.target;
        }
    auto target = std::make_unique<TextureTarget>(*this, d.renderer, width, height);
    if (!target->texture()) d.app.log().error(std::string("cannot make a temporary render target: ") + SDL_GetError());
    d.temporaries.push_back({std::move(target), true});
    return *d.temporaries.back().target;
}

// Only marks the picture free; its texture stays for the next request of that size. A target that
// is not from the pool is ignored.
void Draw::releaseTemporary(RenderTarget& target) {
    for (auto& t : impl_->temporaries)
        if (t.target.get() == &target) t.inUse = false;
}

// Copies the whole source over the destination's region, scaling as needed. It leaves the
// destination as the render target, so later drawing must set its own.
void Draw::blit(const RenderTarget& source, RenderTarget& destination) {
    Impl& d = *impl_;
    const auto* from = dynamic_cast<const TextureTarget*>(&source);
    auto* to = dynamic_cast<TextureTarget*>(&destination);
    if (!from || !to || !d.renderer) return;
    // The screen cannot serve as a source, and a texture cannot be copied onto itself. A hook
    // could do this every frame, so the error is logged once.
    if (!from->readable() || from->texture() == to->texture()) {
        if (!d.warnedBlit)
            d.app.log().error("a copy must go from a camera's picture or a temporary target into another target");
        d.warnedBlit = true;
        return;
    }
    if (!from->texture() || from->width() <= 0 || to->width() <= 0 || to->height() <= 0) return;
    // A readable target without a texture is one that could not be made. Without this check the
    // null texture would send the copy to the screen, which is the right meaning only for the
    // headless screen's own target.
    if (to->readable() && !to->texture()) return;
    if (d.enlargeOntoScreen(*from, *to)) return;
    SDL_SetRenderTarget(d.renderer, to->texture());
    SDL_SetTextureScaleMode(from->texture(), from->pointSampling() ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    // Colour and alpha factors stay on a texture until changed, so they are reset to make this a
    // plain copy.
    SDL_SetTextureColorMod(from->texture(), 255, 255, 255);
    SDL_SetTextureAlphaMod(from->texture(), 255);
    PixelRect r = to->region();
    SDL_Rect dst{r.x, r.y, r.width, r.height};
    SDL_RenderCopy(d.renderer, from->texture(), nullptr, &dst);
}

}  // namespace host
