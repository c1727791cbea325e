#include "host/window/Window.h"

#include <cstring>

#include "host/core/App.h"
#include "host/core/Input.h"
#include "host/window/detail/NativeWindow.h"

namespace host {

namespace {
// The key name the game polls for an SDL key: lower case, as "left shift" or "w".
std::string keyName(SDL_Keycode key) { return Input::normalise(SDL_GetKeyName(key)); }
}  // namespace

Window::Window() : native_(std::make_unique<detail::NativeWindow>()) {}

Window::~Window() {
    if (native_->window) SDL_DestroyWindow(native_->window);
}

bool Window::open(const std::string& title, int width, int height, std::string& error) {
    SDL_Window*& window_ = native_->window;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
        error = SDL_GetError();
        return false;
    }
    return true;
}

void Window::size(int& w, int& h) const {
    SDL_Window* window_ = native_->window;
    w = h = 0;
    if (!window_) return;
    if (SDL_Renderer* r = SDL_GetRenderer(window_); r && SDL_GetRendererOutputSize(r, &w, &h) == 0) return;
    SDL_GetWindowSize(window_, &w, &h);
}

void Window::toggleFullscreen() {
    SDL_Window* window_ = native_->window;
    if (!window_) return;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) {
        bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    // On X11 the fullscreen state is a request to the window manager: without one (a bare
    // X server, some kiosks) nothing resizes the window, yet SDL would draw at the display's
    // size into it and map clicks by that size. A borderless window moved and sized to the
    // display is fullscreen under any window manager and without one, and its size is
    // always the one X reports, so the picture and the input keep matching.
    detail::NativeWindow& n = *native_;
    if (n.borderlessFullscreen) {
        SDL_SetWindowBordered(window_, SDL_TRUE);
        SDL_SetWindowSize(window_, n.windowed.w, n.windowed.h);
        SDL_SetWindowPosition(window_, n.windowed.x, n.windowed.y);
        n.borderlessFullscreen = false;
        return;
    }
    SDL_Rect display{};
    int index = SDL_GetWindowDisplayIndex(window_);
    if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0) return;
    SDL_GetWindowPosition(window_, &n.windowed.x, &n.windowed.y);
    SDL_GetWindowSize(window_, &n.windowed.w, &n.windowed.h);
    SDL_SetWindowBordered(window_, SDL_FALSE);
    SDL_SetWindowPosition(window_, display.x, display.y);
    SDL_SetWindowSize(window_, display.w, display.h);
    SDL_RaiseWindow(window_);
    n.borderlessFullscreen = true;
}

void Window::pollEvents(App& app) {
    SDL_Event e;
    Input& in = app.input();
    while (SDL_PollEvent(&e)) {
        // Standing still in the background: the first click, tap, key or pad button brings
        // the game back (the window usually gets its focus back by it too) and is used up
        // by it, so it neither fires nor jumps.
        if (app.suspended() && (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN ||
                                e.type == SDL_CONTROLLERBUTTONDOWN)) {
            app.resume();
            continue;
        }
        bool used = false;
        for (auto& h : native_->handlers)
            if (h(e)) {
                used = true;
                break;
            }
        if (used) continue;
        switch (e.type) {
        case SDL_QUIT: app.requestQuit(); break;
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            if (e.key.keysym.sym == SDLK_F11 ||
                (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))) {
                toggleFullscreen();
                break;
            }
            in.keyDown(keyName(e.key.keysym.sym));
            break;
        case SDL_KEYUP: in.keyUp(keyName(e.key.keysym.sym)); break;
        case SDL_MOUSEMOTION: in.pointerMove({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT) {
                in.pointerMove({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
                in.pointerDown();
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT) in.pointerUp();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) app.suspend();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) app.resume();
            break;
        case SDL_APP_WILLENTERBACKGROUND: app.suspend(); break;
        case SDL_APP_DIDENTERFOREGROUND: app.resume(); break;
        case SDL_APP_TERMINATING: app.requestQuit(); break;
        default: break;
        }
    }
}

}  // namespace host
