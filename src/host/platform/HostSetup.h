#pragma once

namespace host {

class App;
class ClassRegistry;
class Window;
struct RunConfig;

// The host's built-in component classes, by the names data files use for them.
void registerHostClasses(ClassRegistry& registry);
// The services of a running game (physics, drawing, sound, store, ...); `window` is null
// in a headless run. Tests install the ones they need themselves.
void installServices(App& app, const RunConfig& config, Window* window);

}  // namespace host
