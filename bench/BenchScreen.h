#pragma once
// The screen the drawing benchmarks draw on: an offscreen picture for the software renderer,
// or a window for OpenGL. A window needs a display: Xvfb (DISPLAY set), or else SDL's
// offscreen video driver through Mesa's EGL.
#include <SDL.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "host/core/App.h"
#include "host/draw/DrawSetup.h"
#include "host/window/Window.h"

namespace bench {

inline bool openVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (!std::getenv("DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

// Installs drawing on `app` at `width` x `height` without vsync, with the software renderer
// or (`gl`) in a window of its own, which `window` keeps; it must outlive the app.
inline bool openBenchScreen(host::App& app, bool gl, int width, int height, std::unique_ptr<host::Window>& window,
                            host::Draw*& draw, std::string& error) {
    host::DrawOptions d;
    d.width = width;
    d.height = height;
    d.vsync = false;
    if (gl) {
        if (!openVideo()) {
            error = std::string("no video: ") + SDL_GetError();
            return false;
        }
        window = std::make_unique<host::Window>();
        if (!window->open("bench", width, height, error)) return false;
        d.window = window.get();
        d.driver = "opengl";
    }
    draw = &host::installDrawing(app, d);
    if (!draw->ready() || (gl && draw->rendererName() != "opengl")) {
        error = "no " + std::string(gl ? "opengl" : "software") + " renderer";
        return false;
    }
    return true;
}

}  // namespace bench
