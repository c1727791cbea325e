#include "host/platform/HostSetup.h"

#include "host/core/App.h"
#include "host/physics/Body.h"
#include "host/physics/BoxShape.h"
#include "host/physics/CapsuleShape.h"
#include "host/physics/ChainShape.h"
#include "host/physics/CircleShape.h"
#include "host/physics/Physics.h"
#include "host/platform/RunConfig.h"
#include "host/platform/Window.h"

namespace host {

void registerHostClasses(ClassRegistry& registry) {
    // Each service adds its components here (bodies and shapes, sprites, UI elements, ...).
    registry.add<Body>("Body");
    registry.add<BoxShape>("BoxShape");
    registry.add<CircleShape>("CircleShape");
    registry.add<CapsuleShape>("CapsuleShape");
    registry.add<ChainShape>("ChainShape");
}

void installServices(App& app, const RunConfig& config, Window* window) {
    (void)config;
    // Each service is added here in the order it takes part in the frame.
    // Physics comes before drawing: its debug lines must exist when they are drawn.
    installPhysics(app);
    if (window) {
        // F3 shows and hides the development overlay (shapes, rays).
        window->addEventHandler([&app](const SDL_Event& e) {
            if (e.type != SDL_KEYDOWN || e.key.repeat || e.key.keysym.sym != SDLK_F3) return false;
            app.debugLines().setVisible(!app.debugLines().visible());
            return true;
        });
    }
}

}  // namespace host
