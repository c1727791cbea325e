#include "host/platform/HostSetup.h"

#include "host/core/App.h"
#include "host/draw/DrawSetup.h"
#include "host/platform/RunConfig.h"

namespace host {

void registerHostClasses(ClassRegistry& registry) {
    // Each service adds its components here (bodies and shapes, sprites, UI elements, ...).
    registerDrawClasses(registry);
}

void installServices(App& app, const RunConfig& config, Window* window) {
    (void)config;
    // Each service is added here in the order it takes part in the frame.
    DrawOptions draw = drawOptionsFromSettings(app);
    draw.window = window;
    installDrawing(app, draw);
}

}  // namespace host
