#pragma once
#include <memory>
#include <string>

namespace host {

class App;
namespace detail {
struct NativeWindow;
}

// The desktop (or phone) window and its event pump. Drawing and input reach the SDL
// window underneath through window/detail/NativeWindow.h.
class Window {
public:
    Window();
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    bool open(const std::string& title, int width, int height, std::string& error);
    // Drawable size in pixels (differs from the window size on high-density screens).
    void size(int& w, int& h) const;
    void toggleFullscreen();

    // Reads all pending events into the app's input; the services' own handlers (touch,
    // controllers, text entry, resizes) see each event first.
    void pollEvents(App& app);

    detail::NativeWindow& native() { return *native_; }

private:
    std::unique_ptr<detail::NativeWindow> native_;
};

}  // namespace host
