#pragma once

namespace host {

class App;
class InputRouter;
class Window;

// The router and the SDL events (touch, controllers, wheel, text entry) of `window`;
// headless runs pass no window.
InputRouter& installInput(App& app, Window* window);

}  // namespace host
