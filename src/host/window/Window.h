#pragma once
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

namespace host {

class App;

// The desktop (or phone) window and its event pump. Host-internal: game code never sees it.
class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool open(const std::string& title, int width, int height, std::string& error);
    SDL_Window* sdl() const { return window_; }
    // Drawable size in pixels (differs from the window size on high-density screens).
    void size(int& w, int& h) const;
    void toggleFullscreen();

    // Reads all pending events into the app's input; services add their own handlers
    // (touch, controllers, text entry) with addEventHandler. A handler that returns true
    // has used the event up.
    void pollEvents(App& app);
    void addEventHandler(std::function<bool(const SDL_Event&)> h) { handlers_.push_back(std::move(h)); }

private:
    SDL_Window* window_ = nullptr;
    std::vector<std::function<bool(const SDL_Event&)>> handlers_;
};

// The key name the game polls for an SDL key: lower case, as "left shift" or "w".
std::string keyName(SDL_Keycode key);

}  // namespace host
