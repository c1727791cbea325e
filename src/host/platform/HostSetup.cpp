#include "host/platform/HostSetup.h"

#include "host/audio/Audio.h"
#include "host/audio/SoundSource.h"
#include "host/core/App.h"
#include "host/draw/DrawSetup.h"
#include "host/platform/RunConfig.h"

namespace host {

void registerHostClasses(ClassRegistry& registry) {
    // Each service adds its components here (bodies and shapes, sprites, UI elements, ...).
    registry.add<SoundSource>("SoundSource");
    registerDrawClasses(registry);
}

void installServices(App& app, const RunConfig& config, Window* window) {
    // Each service is added here in the order it takes part in the frame.
    // A headless run never opens the sound device; the game runs the same, silently.
    app.addService<Audio>(app, Audio::Options{.openDevice = !config.headless, .channels = 32});
    DrawOptions draw = drawOptionsFromSettings(app);
    draw.window = window;
    installDrawing(app, draw);
}

}  // namespace host
