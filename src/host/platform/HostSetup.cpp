#include "host/platform/HostSetup.h"

#include "host/core/App.h"
#include "host/platform/RunConfig.h"

namespace host {

void registerHostClasses(ClassRegistry& registry) {
    (void)registry;
    // Each service adds its components here (bodies and shapes, sprites, UI elements, ...).
}

void installServices(App& app, const RunConfig& config, Window* window) {
    (void)app;
    (void)config;
    (void)window;
    // Each service is added here in the order it takes part in the frame.
}

}  // namespace host
