#pragma once
#include <SDL.h>

#include <functional>
#include <vector>

#include "host/window/Window.h"

namespace host::detail {

// The SDL window behind a Window, and the event handlers the services added to it. A
// handler that returns true has used the event up.
struct NativeWindow {
    SDL_Window* window = nullptr;
    std::vector<std::function<bool(const SDL_Event&)>> handlers;
    // Fullscreen on X11 is a borderless window the size of its display (see
    // Window::toggleFullscreen), and this is where the window was before it.
    bool borderlessFullscreen = false;
    SDL_Rect windowed{};
};

inline SDL_Window* sdlWindow(Window& w) { return w.native().window; }
inline void addEventHandler(Window& w, std::function<bool(const SDL_Event&)> handler) {
    w.native().handlers.push_back(std::move(handler));
}

}  // namespace host::detail
